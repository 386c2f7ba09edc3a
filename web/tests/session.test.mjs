// A whole session as a teacher has one: the page visited, a drill run, a file opened from the
// device, a sheet printed, the file checked, the network gone and back. Through all of it no
// request leaves the page's origin: not the page's, not its service worker's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { openPage } from './browser.mjs';
import { workDir } from './native.mjs';

test('a whole session asks nothing of another origin', async () => {
  const session = await openPage();
  const { browser, page, url } = session;
  const origin = new URL(url).origin;
  // Every request of the page and of the workers it starts, from the browser's network events.
  const requests = [];
  const watch = async (target) => {
    if (!['page', 'service_worker', 'shared_worker', 'worker'].includes(target.type())) return;
    const cdp = await target.createCDPSession().catch(() => null);
    if (!cdp) return;
    cdp.on('Network.requestWillBeSent', (e) => requests.push(e.request.url));
    await cdp.send('Network.enable').catch(() => {});
    await cdp.send('Runtime.runIfWaitingForDebugger').catch(() => {});
  };
  browser.on('targetcreated', watch);
  await Promise.all(browser.targets().map(watch));
  try {
    const ready = () => page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
                                              { timeout: 20000 });
    await page.goto(`${url}?simulated-time`);
    await ready();

    // A drill: a bundled set run in its waits to its end.
    await page.evaluate(() => globalThis.kazumiru.loadSample('中２', '01_式の計算.txt'));
    await page.click('#Command1');
    await page.evaluate(() => globalThis.kazumiru.bridge.advance(600000));
    assert.equal(await page.evaluate(() => globalThis.kazumiru.bridge.running()), false);

    // A teacher's file from the picker, printed and checked.
    const dir = await workDir('session');
    const file = path.join(dir, '小テスト.txt');
    await writeFile(file, '小テスト\n計算\n2+2=\n4\n3×5=\n15\n');
    await (await page.$('#openFileInput')).uploadFile(file);
    await page.evaluate(() => globalThis.kazumiru.state.loading);
    assert.equal(await page.evaluate(() => globalThis.kazumiru.sheets.build({})), 2);
    await page.pdf({ path: path.join(dir, 'sheet.pdf'), preferCSSPageSize: true });
    const found = await page.evaluate(() => globalThis.kazumiru.sheets.check());
    assert.match(found.findings.at(-1).message, /問題 2 問/);
    await page.click('#checkOk');

    // Kept for offline, then no network: the page opens and runs; then the network is back.
    await page.waitForFunction(() => document.getElementById('version').textContent !== '',
                               { timeout: 30000 });
    await page.setOfflineMode(true);
    await page.goto(`${url}?simulated-time`);
    await ready();
    await page.evaluate(() => globalThis.kazumiru.loadSample('中１', '01_正負の数.txt'));
    await page.click('#Command1');
    assert.equal(await page.evaluate(() => globalThis.kazumiru.bridge.running()), true);
    await page.setOfflineMode(false);
    await page.goto(`${url}?simulated-time`);
    await ready();

    assert.ok(requests.length > 10, `only ${requests.length} requests seen`);
    const elsewhere = [...requests, ...session.requests]
      .filter((r) => !r.startsWith('data:') && !r.startsWith('blob:') && new URL(r).origin !== origin);
    assert.deepEqual(elsewhere, []);
    assert.deepEqual(session.errors, []);
  } finally {
    await session.close();
  }
});
