// The page opens with no network after one visit, says which characters it cannot draw in its
// own faces then, and takes a new release on the next start: the service worker, offline.js and
// the manifest on a small site of their own (fixtures/offline stands in for the page), served by
// a server this test stops and starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { staticServer, launchChromium, collectErrors } from './fixtures/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const fonts = path.join(process.env.KAZUMIRU_SITE ?? path.join(root, 'build/web'), 'fonts');

let site;
let server;
let browser;

function stampRelease(release) {
  fs.copyFileSync(path.join(root, 'web/shell/sw.js'), path.join(site, 'sw.js'));
  execFileSync(process.execPath, [path.join(root, 'web/stamp_sw.mjs'), site, release]);
  return /const version = '([^']*)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
}

before(async () => {
  site = fs.mkdtempSync(path.join(os.tmpdir(), 'kazumiru-offline-'));
  fs.cpSync(path.join(here, 'fixtures/offline'), site, { recursive: true });
  for (const f of ['offline.js', 'decode.js', 'manifest.webmanifest']) {
    fs.copyFileSync(path.join(root, 'web/shell', f), path.join(site, f));
  }
  fs.cpSync(fonts, path.join(site, 'fonts'), { recursive: true });
  fs.copyFileSync(path.join(root, 'data/icons/org.kazumiru.Kazumiru.svg'), path.join(site, 'icon.svg'));
  fs.copyFileSync(path.join(root, 'data/icons/256x256/org.kazumiru.Kazumiru.png'), path.join(site, 'icon-256.png'));
  fs.cpSync(path.join(root, 'examples'), path.join(site, 'examples'), { recursive: true });
  server = staticServer({ '/': site });
  await server.start();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  if (site) fs.rmSync(site, { recursive: true, force: true });
});

async function opened(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body?.dataset.kept || document.body?.dataset.error,
    { timeout: 30000 });
  return page.evaluate(() => ({
    error: document.body.dataset.error,
    drawn: document.body.dataset.drawn,
    kept: Number(document.body.dataset.kept),
    version: document.getElementById('version').textContent,
    notice: document.getElementById('notice').hidden ? null
      : document.getElementById('notice').textContent,
    controlled: Boolean(navigator.serviceWorker.controller),
    ink: (() => {
      const c = document.getElementById('Picture1');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let dark = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 128) ++dark;
      return dark;
    })(),
  }));
}

test('after one visit the page opens, draws and says which characters it lacks, offline', async () => {
  const release = stampRelease('1.0');
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = collectErrors(page);

  const first = await opened(page, server.url);
  assert.equal(first.error, undefined);
  assert.equal(first.version, `版 ${release}`);
  assert.equal(first.notice, null);
  assert.ok(first.ink > 500, `the first problem drawn (${first.ink} dark pixels)`);
  // The problem file and the slices of both bundled files were kept beside the page's own.
  assert.ok(first.kept >= 8, `${first.kept} files kept`);
  const firstRequests = [...server.requests];
  assert.ok(firstRequests.some((r) => r.startsWith('/fonts/ume-mincho-')));

  await server.stop();
  try {
    await offlineVisits(page, first, errors);
  } finally {
    await server.start();
  }
  await context.close();
});

async function offlineVisits(page, first, errors) {
  server.requests.length = 0;
  const offline = await opened(page, server.url);
  assert.deepEqual({ ...offline, ink: offline.ink > 500 },
    { ...first, ink: true, controlled: true }, 'the same page from the kept files');

  // A character no kept slice has is drawn in a face of the system's, and the page says so.
  const rare = await opened(page, `${server.url}?extra=${encodeURIComponent('鬱')}`);
  assert.equal(rare.error, undefined);
  assert.equal(rare.drawn, `${first.drawn}鬱`);
  assert.match(rare.notice ?? '', /オフライン.*鬱$/);
  assert.deepEqual(server.requests, [], 'nothing reached the stopped server');
  assert.deepEqual(errors.filter((e) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(e)), []);
}

test('a new release is taken on the next start, not in the middle of a visit', async () => {
  const oldRelease = stampRelease('1.0');
  const context = await browser.createBrowserContext();
  let page = await context.newPage();
  assert.equal((await opened(page, server.url)).version, `版 ${oldRelease}`);

  fs.appendFileSync(path.join(site, 'app.js'), '\n// the next release\n');
  const newRelease = stampRelease('1.1');
  assert.notEqual(newRelease, oldRelease);
  const reloaded = await opened(page, server.url);
  assert.equal(reloaded.version, `版 ${oldRelease}`, 'the running release stays while the page is open');
  await page.waitForFunction(async () => Boolean((await navigator.serviceWorker.getRegistration())?.waiting),
    { timeout: 30000 });
  await page.close();

  page = await context.newPage();
  const next = await opened(page, server.url);
  assert.equal(next.version, `版 ${newRelease}`);
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches, [`kazumiru-${newRelease}`], 'the old release\'s files are gone');
  // The new release keeps what the old one kept, fetched afresh: it opens offline at once.
  await server.stop();
  try {
    const offline = await opened(page, server.url);
    assert.equal(offline.version, `版 ${newRelease}`);
    assert.ok(offline.ink > 500);
  } finally {
    await server.start();
  }
  await context.close();
});

test('the manifest makes an installable full-screen app named カズミル', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(root, 'web/shell/manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'カズミル');
  assert.equal(manifest.display, 'fullscreen');
  for (const icon of manifest.icons) {
    assert.ok(fs.existsSync(path.join(site, icon.src)), `${icon.src} beside the page`);
  }
  // Not in a private context, which is never installable.
  const page = await browser.newPage();
  await page.goto(server.url);
  const cdp = await page.createCDPSession();
  const { errors } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.close();
});

test('the page itself opens from what it kept once its server is gone', async () => {
  const { openPage, openSite } = await import('./browser.mjs');
  const session = await openPage();
  try {
    const { page, url } = session;
    await openSite(page, url);
    // Kept in the background after the first panel; the release then shows.
    await page.waitForFunction(() => document.getElementById('version').textContent !== '',
      { timeout: 30000 });
    const version = await page.$eval('#version', (e) => e.textContent);
    assert.match(version, /^版 \d+\.\d+\+[0-9a-f]{12}$/);
    await session.stopServer();
    await openSite(page, url);
    await page.waitForFunction(() => document.getElementById('version').textContent !== '',
      { timeout: 30000 });
    assert.equal(await page.$eval('#version', (e) => e.textContent), version);
    assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
    // A bundled file loads and shows its title pair, offline.
    await page.evaluate(() => globalThis.kazumiru.loadSample('中３', '02_平方根.txt'));
    assert.deepEqual(await page.evaluate(() => globalThis.kazumiru.state.loaded.lines.slice(0, 2)),
      ['中学３年　平方根', '根号をふくむ式の計算']);
    assert.equal(await page.$eval('#offlineNotice', (e) => e.hidden), true);
    // And a run works: a manual run, stepped on by clicks on the panel as a teacher would.
    await page.click('#manualButton');
    await page.click('#Picture1');
    await page.waitForFunction(() => globalThis.kazumiru.bridge.shown().header
      .some((h) => h.replace(/ /g, '') === 'No.1'), { timeout: 10000 });
    await page.click('#Picture1');
    await page.click('#Picture1');
    await page.waitForFunction(() => globalThis.kazumiru.bridge.shown().header
      .some((h) => h.replace(/ /g, '') === 'No.2'), { timeout: 10000 });
    await page.keyboard.press('End');
    assert.deepEqual(session.errors, [], 'nothing failed, online or off');
  } finally {
    await session.close();
  }
});
