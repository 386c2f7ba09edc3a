#!/usr/bin/env node
// node web/serve.mjs [--port N] [SITE]: serves the web edition's site (build/web) on 127.0.0.1,
// and prints its address once it answers. Static files only, from the site's folder alone, with
// a policy that lets the page load nothing from anywhere else; text and the module gzipped for
// a browser that asks, as a school's web server sends them.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';

const gzipped = promisify(gzip);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain', // problem files in any encoding: the page decodes their bytes itself
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// The page's own files and nothing else: no inline script, no plug-ins, no other origin;
// WebAssembly needs 'wasm-unsafe-eval'.
export const contentSecurityPolicy = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self'",
  "img-src 'self'",
  "font-src 'self'",
  "connect-src 'self'",
  "worker-src 'self'",
  "manifest-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');

// Worth compressing: the fonts (woff2), the pictures and the sound are compressed already, and
// the problem files are small.
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg']);

// Each file compressed once for as long as it stays the same.
const compressedCache = new Map();
async function compressed(found) {
  const known = compressedCache.get(found.file);
  if (known && known.mtimeMs === found.mtimeMs && known.size === found.size) return known.bytes;
  const bytes = await gzipped(await readFile(found.file), { level: 9 });
  compressedCache.set(found.file, { mtimeMs: found.mtimeMs, size: found.size, bytes });
  return bytes;
}

// Whether the request's Accept-Encoding takes gzip (not with q=0).
function acceptsGzip(request) {
  return (request.headers['accept-encoding'] ?? '').split(',').some((item) => {
    const [name, ...parameters] = item.trim().toLowerCase().split(';').map((p) => p.trim());
    if (name !== 'gzip' && name !== '*') return false;
    const q = parameters.find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

const headers = {
  'Content-Security-Policy': contentSecurityPolicy,
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Resource-Policy': 'same-origin',
  // Asked again each time: a new build is what the next visit gets.
  'Cache-Control': 'no-cache',
};

function refuse(response, status, text) {
  response.writeHead(status, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${text}\n`);
}

// The file a request names inside the site, or null: percent-decoded, no way out of the
// folder, not even through a link.
async function fileFor(site, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  let file = path.join(site, path.normalize(name));
  try {
    if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
    const real = await realpath(file);
    if (real !== site && !real.startsWith(site + path.sep)) return null;
    const info = await stat(real);
    return info.isFile() ? { file: real, size: info.size, mtimeMs: info.mtimeMs } : null;
  } catch {
    return null;
  }
}

// Serves site on host:port (0: any free port); resolves to { server, url, close() }.
export async function startServer({ site, port = 0, host = '127.0.0.1' }) {
  const root = await realpath(site);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      refuse(response, 405, 'method not allowed');
      return;
    }
    const found = await fileFor(root, request.url);
    if (!found) {
      refuse(response, 404, 'not found');
      return;
    }
    const ending = path.extname(found.file).toLowerCase();
    const type = types[ending] ?? 'application/octet-stream';
    if (compressible.has(ending)) {
      let bytes;
      try {
        bytes = acceptsGzip(request) ? await compressed(found) : null;
      } catch {
        bytes = null; // sent as it is
      }
      if (bytes) {
        response.writeHead(200, { ...headers, 'Content-Type': type, 'Content-Encoding': 'gzip',
                                  'Content-Length': bytes.length, Vary: 'Accept-Encoding' });
        response.end(request.method === 'HEAD' ? undefined : bytes);
        return;
      }
    }
    response.writeHead(200, {
      ...headers,
      'Content-Type': type,
      'Content-Length': found.size,
      ...(compressible.has(ending) ? { Vary: 'Accept-Encoding' } : {}),
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(found.file).on('error', () => response.destroy()).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const url = `http://${host}:${server.address().port}/`;
  // Closing drops the connections a browser keeps open, or it would wait for them.
  const close = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return { server, url, close };
}

async function main(args) {
  let port = null; // 8000, else any free port
  let site = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build', 'web');
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else if (args[i] === '--help') {
      console.log('usage: node web/serve.mjs [--port N] [SITE]  (N 0: any free port)');
      return;
    } else site = args[i];
  }
  if (port !== null && (!Number.isInteger(port) || port < 0 || port > 65535)) {
    console.error(`serve.mjs: no such port: ${port}`);
    process.exit(2);
  }
  let served;
  try {
    served = await startServer({ site, port: port ?? 8000 }).catch((error) => {
      if (port !== null || error.code !== 'EADDRINUSE') throw error;
      return startServer({ site, port: 0 });
    });
  } catch (error) {
    console.error(`serve.mjs: cannot serve ${site}: ${error.message}`);
    process.exit(1);
  }
  // The address once the page is really there.
  const answer = await fetch(served.url);
  if (!answer.ok) {
    console.error(`serve.mjs: ${served.url} answers ${answer.status}: is the site built in ${site}?`);
    await served.close();
    process.exit(1);
  }
  console.log(served.url);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url))
  await main(process.argv.slice(2));
