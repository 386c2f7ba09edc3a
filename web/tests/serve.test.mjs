// The local server: the site's files with their types and the page's policy, nothing outside
// the site's folder, nothing but reading.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, symlink, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { startServer } from '../serve.mjs';

let dir;
let served;
before(async () => {
  dir = await mkdtemp(path.join(os.tmpdir(), 'kazumiru-serve-'));
  const site = path.join(dir, 'site');
  await mkdir(path.join(site, 'examples', '中１'), { recursive: true });
  await writeFile(path.join(site, 'index.html'), '<!doctype html>');
  await writeFile(path.join(site, 'core.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(path.join(site, 'app.js'), '');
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
