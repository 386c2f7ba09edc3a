// The local server: the site's files with their types and the page's policy, nothing outside
// the site's folder, nothing but reading.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { gunzipSync } from 'node:zlib';
import { startServer } from '../serve.mjs';

let dir;
let served;
before(async () => {
  dir = await mkdtemp(path.join(os.tmpdir(), 'kazumiru-serve-'));
  const site = path.join(dir, 'site');
  await mkdir(path.join(site, 'examples', '中１'), { recursive: true });
  await writeFile(path.join(site, 'index.html'), '<!doctype html>');
  await writeFile(path.join(site, 'core.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(path.join(site, 'app.js'), 'export const x = 1;\n'.repeat(100));
  await writeFile(path.join(site, 'face.woff2'), Buffer.from('wOF2 already compressed'));
  await writeFile(path.join(site, 'examples', '中１', '01.txt'), Buffer.from([0x82, 0xa0]));
  await writeFile(path.join(dir, 'secret.txt'), 'not the site');
  await symlink(path.join(dir, 'secret.txt'), path.join(site, 'link.txt'));
  served = await startServer({ site });
});
after(async () => {
  await served.close();
  await rm(dir, { recursive: true, force: true });
});

test('files go out with their types and the policy', async () => {
  for (const [file, type] of [['', 'text/html; charset=utf-8'], ['core.wasm', 'application/wasm'],
                              ['app.js', 'text/javascript; charset=utf-8'],
                              [`examples/${encodeURIComponent('中１')}/01.txt`, 'text/plain']]) {
    const response = await fetch(served.url + file);
    assert.equal(response.status, 200, file);
    assert.equal(response.headers.get('content-type'), type, file);
    const policy = response.headers.get('content-security-policy');
    assert.match(policy, /default-src 'self'/);
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'(;|$)/);
    assert.match(policy, /object-src 'none'/);
    assert.match(policy, /base-uri 'none'/);
    assert.equal(response.headers.get('x-content-type-options'), 'nosniff');
  }
  assert.deepEqual([...new Uint8Array(await (await fetch(`${served.url}examples/%E4%B8%AD%EF%BC%91/01.txt`)).arrayBuffer())], [0x82, 0xa0]);
});

test('nothing outside the site, and nothing but reading', async () => {
  const url = new URL(served.url);
  for (const file of ['missing.html', 'link.txt', '%2e%2e/secret.txt', '..%2fsecret.txt', '%00', '%zz']) {
    // fetch() would resolve the dots itself: ask with the path as written.
    const status = await new Promise((resolve, reject) => {
      import('node:http').then(({ request }) => {
        request({ host: url.hostname, port: url.port, path: `/${file}` }, (r) => {
          r.resume();
          resolve(r.statusCode);
        }).on('error', reject).end();
      });
    });
    assert.equal(status, 404, file);
  }
  const post = await fetch(served.url, { method: 'POST', body: 'x' });
  assert.equal(post.status, 405);
  assert.equal(post.headers.get('allow'), 'GET, HEAD');
});

// The raw answer to a GET with these headers: { headers, body } as it came over the wire.
function rawGet(file, headers) {
  const url = new URL(served.url);
  return new Promise((resolve, reject) => {
    import('node:http').then(({ request }) => {
      request({ host: url.hostname, port: url.port, path: `/${file}`, headers }, (r) => {
        const chunks = [];
        r.on('data', (c) => chunks.push(c));
        r.on('end', () => resolve({ headers: r.headers, body: Buffer.concat(chunks) }));
      }).on('error', reject).end();
    });
  });
}

test('text and the module go out gzipped to a browser that asks, the rest as they are', async () => {
  const script = 'export const x = 1;\n'.repeat(100);
  for (const [file, asks, zipped] of [['app.js', 'gzip, deflate, br', true], ['app.js', 'br', false],
                                      ['app.js', 'gzip;q=0', false], ['app.js', undefined, false],
                                      ['core.wasm', 'gzip', true], ['face.woff2', 'gzip', false]]) {
    const { headers, body } = await rawGet(file, asks ? { 'Accept-Encoding': asks } : {});
    assert.equal(headers['content-encoding'] === 'gzip', zipped, `${file} ${asks}`);
    assert.equal(Number(headers['content-length']), body.length, file);
    const sent = zipped ? gunzipSync(body) : body;
    if (file === 'app.js') assert.equal(sent.toString(), script);
    if (file === 'app.js' || file === 'core.wasm') assert.equal(headers.vary, 'Accept-Encoding');
  }
});
