// 教科書体で表示 on the page: the panel's two sides set as a textbook, as the desktop renderer's
// --style textbook draws them; the textbook's faces fetched only when a page is set as one, and
// drawing offline once they were fetched (last: it stops the server).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { openPage, openSite, siteDir } from './browser.mjs';
import { loadedLines, missing, nativePngs, workDir } from './native.mjs';
import { assertSameRuns, desktopProfile, pageProfile } from './ink.mjs';

// One of each thing the textbook sets: an exponent on a letter and on brackets, fractions, a
// root over a fraction, a text line.
const problems = [
  '教科書体', 'の見え方',
  'x^2+3x', '(a+b)^2',
  '[1/2]+[1/3]', '[5/6]',
  'r[2/3]', '[r6:/3]',
  '円の面積を求めなさい', '25π',
];

const textbookIndex = async () => JSON.parse(await readFile(path.join(siteDir, 'fonts', 'textbook.json'), 'utf8'));
const textbookFile = (url, index) => {
  const name = new URL(url).pathname.split('/').pop();
  return name === 'textbook.css' || name === 'textbook.json'
    || Object.values(index.faces).some((face) => face.slices.some((s) => s.file === name));
};

let session;
let blank;
let file;
before(async () => {
  session = await openPage();
  await openSite(session.page, session.url);
  // The desktop's images are read on a page of no origin: the site's own policy keeps them out.
  blank = await session.browser.newPage();
  file = path.join(await workDir('textbook'), '教科書体.txt');
  await writeFile(file, problems.map((l) => `${l}\n`).join(''));
});
after(async () => session?.close());

test('the sides set as a textbook where the desktop sets them', { skip: missing ?? false }, async () => {
  const dir = await nativePngs(file, await workDir('textbook-native'), ['--style', 'textbook']);
  const { lines } = await loadedLines(file);
  for (let pair = 1; pair < problems.length / 2; ++pair) {
    const desktop = await desktopProfile(blank, path.join(dir, `${String(pair).padStart(3, '0')}.png`));
    for (const ratio of [1, 2]) {
      const drawn = await pageProfile(session.page, lines, pair, 977, 441, ratio, { textbook: true });
      const what = `${problems[2 * pair]} at ratio ${ratio}`;
      assertSameRuns(`${what}, rows`, drawn.rows, desktop.rows, 2);
      assertSameRuns(`${what}, columns`, drawn.columns, desktop.columns, 2);
    }
  }
});

// The panel's ink as the page shows it now.
const panelInk = (page) => page.evaluate(async () => {
  const { panel } = globalThis.kazumiru;
  await panel.paintNow();
  const c = panel.canvas;
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let dark = 0;
  const rows = new Array(c.height).fill(0);
  for (let i = 0; i < data.length; i += 4) {
    if (0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2] < 128) {
      ++dark;
      ++rows[Math.floor(i / 4 / c.width)];
    }
  }
  return { dark, rows };
});

// A right click on the panel, then an entry of its menu.
async function fromPanelMenu(page, entry) {
  const box = await page.$eval('#Picture1', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(box.x, box.y, { button: 'right' });
  await page.click(`#${entry}`);
}

// Whether the menu ticks an entry, as it shows when opened.
async function ticked(page, id) {
  const box = await page.$eval('#Picture1', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(box.x, box.y, { button: 'right' });
  const on = await page.$eval(`#${id}`, (b) => b.getAttribute('aria-checked'));
  await page.keyboard.press('Escape');
  return on;
}

test('both choices are remembered with the settings for the next visit', async () => {
  const kept = await openPage({ keepSettings: true });
  try {
    await openSite(kept.page, kept.url);
    await kept.page.evaluate(async () => {
      await globalThis.kazumiru.textbook.setTextbookShown(true);
      globalThis.kazumiru.textbook.setPrintStyle('panel');
    });
    await openSite(kept.page, kept.url);
    assert.deepEqual(await kept.page.evaluate(() => {
      const { textbook } = globalThis.kazumiru;
      return [textbook.textbookShown(), textbook.printStyle()];
    }), [true, 'panel']);
  } finally {
    await kept.close();
  }
});

test('a first visit fetches no textbook face; the menu\'s 教科書体で表示 fetches them, and they draw offline after', async () => {
  const index = await textbookIndex();
  const context = await session.browser.createBrowserContext(); // a first visit: nothing kept
  const visit = await context.newPage();
  const fetched = [];
  visit.on('request', (r) => fetched.push(r.url()));
  await visit.setViewport({ width: 1009, height: 602, deviceScaleFactor: 1 });
  await openSite(visit, session.url);
  // Kept for offline: the page says its release once the service worker has the site.
  await visit.waitForFunction(() => document.getElementById('version').textContent !== '', { timeout: 60000 });
  await visit.evaluate(() => globalThis.kazumiru.loadSample('中３', '02_平方根.txt'));
  assert.deepEqual(fetched.filter((u) => textbookFile(u, index)), [], 'no textbook face on a first visit');

  // The question shown as the class sees it, then set as a textbook.
  await visit.click('#manualButton'); // a manual run's first question
  await visit.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
  const design = await panelInk(visit);
  assert.equal(await ticked(visit, 'textbookViewAction'), 'false');
  assert.equal(await ticked(visit, 'printStyleMenu_0'), 'true', 'sheets set as a textbook by default');
  await fromPanelMenu(visit, 'textbookViewAction');
  await visit.waitForFunction(() => globalThis.kazumiru.textbook.textbookShown() && globalThis.kazumiru.panel.textbook);
  assert.equal(await ticked(visit, 'textbookViewAction'), 'true');
  const set = await panelInk(visit);
  assert.notDeepEqual(set.rows, design.rows, 'the textbook differs from the design\'s drawing');
  const faces = fetched.filter((u) => textbookFile(u, index));
  assert.ok(faces.some((u) => /bizud-mincho-\d+\.woff2$/.test(u)), `the Japanese face fetched: ${faces}`);
  assert.ok(!faces.some((u) => /klee-one-/.test(u)), 'the 小学 face only for 小学');

  // Turned off: the design's drawing as before.
  await fromPanelMenu(visit, 'textbookViewAction');
  assert.deepEqual((await panelInk(visit)).rows, design.rows);
  // パネルと同じ for the sheets, and back.
  await fromPanelMenu(visit, 'printStyleMenu_1');
  assert.equal(await visit.evaluate(() => globalThis.kazumiru.textbook.printStyle()), 'panel');
  await fromPanelMenu(visit, 'printStyleMenu_0');
  assert.equal(await visit.evaluate(() => globalThis.kazumiru.textbook.printStyle()), 'textbook');

  // Offline, once the server is gone: the page and the textbook's faces from what was kept.
  const failedFaces = [];
  visit.on('requestfailed', (r) => failedFaces.push(r.url()));
  session.stopServer();
  await visit.reload();
  await visit.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
  await visit.evaluate(() => globalThis.kazumiru.loadSample('中３', '02_平方根.txt'));
  await visit.click('#manualButton');
  await visit.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
  await visit.evaluate(() => globalThis.kazumiru.textbook.setTextbookShown(true));
  const offline = await panelInk(visit);
  const status = await visit.evaluate(() => [...document.fonts]
    .filter((f) => f.family.replace(/"/g, '') === 'BIZ UDMincho' && f.status !== 'unloaded')
    .map((f) => f.status));
  assert.ok(status.length > 0 && status.every((s) => s === 'loaded'), `the kept slices drew: ${status}`);
  assert.deepEqual(offline.rows, set.rows, 'the same textbook offline');
  assert.deepEqual(failedFaces.filter((u) => textbookFile(u, index)), []);
  await context.close();
});
