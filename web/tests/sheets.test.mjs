// Worksheets and the file check from the page: the sheet printed through the browser's print
// (as Chromium's "Save as PDF" writes it) has kazumiru-print's pages and paper for the same
// file and options, and its texts; the check's findings are kazumiru-check's; a finger held on
// the panel opens its menu, as an iPad's teacher has no right click.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { openPage, sourceDir } from './browser.mjs';
import { workDir } from './native.mjs';

const run = promisify(execFile);
const env = { ...process.env, QT_QPA_PLATFORM: 'offscreen', LC_ALL: 'C.UTF-8' };
const print = process.env.KAZUMIRU_PRINT;
const check = process.env.KAZUMIRU_CHECK;

let session;
let page;
before(async () => {
  session = await openPage();
  page = session.page;
});
after(async () => session?.close());

async function fresh(viewport = { width: 1009, height: 602 }) {
  await page.setViewport({ deviceScaleFactor: 1, ...viewport });
  await page.goto(`${session.url}?simulated-time`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
}

// A right click on the panel (its greetings may lie on it), then an entry of its menu.
async function fromPanelMenu(entry) {
  const box = await page.$eval('#Picture1', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.mouse.click(box.x, box.y, { button: 'right' });
  await page.click(`#${entry}`);
}

// A teacher's file, opened with the picker.
async function openFile(file) {
  const input = await page.$('#openFileInput');
  await input.uploadFile(file);
  await page.evaluate(() => globalThis.kazumiru.state.loading);
}

async function pdfInfo(file) {
  const { stdout } = await run('pdfinfo', [file]);
  const pages = Number(/^Pages:\s+(\d+)/m.exec(stdout)[1]);
  const [, w, h] = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(stdout);
  return { pages, width: Number(w), height: Number(h) };
}

const pdfText = async (file) => (await run('pdftotext', ['-layout', file, '-'])).stdout;

// Twenty-three problems: the key runs past a page at one column.
function problemFile() {
  const lines = ['計算のプリント', '正負の数と式'];
  for (let i = 1; i <= 23; ++i) lines.push(`${i}+${2 * i}=`, `${3 * i}`);
  lines.push('2x+3=7', 'x=2', '1/2+1/3=', '5/6', '-3×(-4)', '12');
  return lines.map((l) => `${l}\n`).join('');
}

const cases = [
  { name: 'A4, key, one column', paper: 0, answers: 0, columns: 1, args: [] },
  { name: 'B5, beside, two columns', paper: 1, answers: 1, columns: 2,
    args: ['--paper', 'B5', '--answers', 'beside', '--columns', '2'] },
  { name: 'A4, no answers, two columns, 12 problems', paper: 0, answers: 2, columns: 2, count: '12',
    args: ['--answers', 'none', '--columns', '2', '--count', '12'] },
];

test('a sheet printed from the page has kazumiru-print\'s pages and paper, and its texts', { skip: !print && 'needs KAZUMIRU_PRINT' }, async () => {
  const dir = await workDir('sheets');
  const file = path.join(dir, '計算.txt');
  await writeFile(file, problemFile());
  await fresh();
  await openFile(file);
  for (const c of cases) {
    await page.$eval('#Combo2', (box, count) => { box.value = count; }, c.count ?? 'すべて');
    const made = await page.evaluate((o) => globalThis.kazumiru.sheets.build(o), { ...c, style: 'panel' });
    const web = path.join(dir, `web-${c.paper}${c.answers}${c.columns}.pdf`);
    await page.pdf({ path: web, preferCSSPageSize: true, printBackground: true });
    const desktop = path.join(dir, `desktop-${c.paper}${c.answers}${c.columns}.pdf`);
    await run(print, ['--style', 'panel', ...c.args, file, '-o', desktop], { env });
    const [ours, theirs] = [await pdfInfo(web), await pdfInfo(desktop)];
    assert.equal(ours.pages, theirs.pages, c.name);
    assert.equal(made, theirs.pages, c.name);
    // Chromium sets the paper in millimetres, the desktop in whole points.
    assert.ok(Math.abs(ours.width - theirs.width) < 1 && Math.abs(ours.height - theirs.height) < 1,
              `${c.name}: ${JSON.stringify(ours)} against ${JSON.stringify(theirs)}`);

    // Blanks as pdftotext guesses them from the glyphs' places.
    const text = (await pdfText(web)).replace(/[ \t]+/g, '');
    for (const expected of ['計算のプリント', '正負の数と式', '名前', '日付', '点数', '(1)',
                            `1/${ours.pages}`, `${ours.pages}/${ours.pages}`, '計算.txt', 'ファイル順'])
      assert.ok(text.includes(expected), `${c.name}: ${expected} in ${text.slice(0, 400)}`);
    const count = Number(c.count ?? 26);
    assert.ok(text.includes(`(${count})`) && !text.includes(`(${count + 1})`), c.name);
    assert.ok(text.includes(`点数/${count}`), c.name);
    assert.equal(text.includes('解答'), c.answers === 0, c.name);
  }
});

// The same problems with what a textbook sets apart: exponents, fractions, a root over a
// fraction, a text line.
function textbookFile() {
  return problemFile() + ['x^2+3x', '(a+b)^2', '[1/2]+[1/3]', '[5/6]', 'r[2/3]', '[r6:/3]',
                          '円の面積を求めなさい', '25π'].map((l) => `${l}\n`).join('');
}

// pdftotext's lines as it reads them off the page, blanks left out (they are its guesses).
const pdfLines = async (file) => (await pdfText(file)).split('\n')
  .map((l) => l.replace(/\s+/g, '')).filter(Boolean);
const pdfFaces = async (file) => (await run('pdffonts', [file])).stdout;

// Numbers as words, exponents on their bases; a text line whole where a column has room for it.
const textbookCases = [
  { name: 'A4, key, one column', paper: 0, answers: 0, columns: 1, args: [],
    words: ['x2', '11', '22', '円の面積を求めなさい'] },
  { name: 'B5, beside, two columns', paper: 1, answers: 1, columns: 2,
    args: ['--paper', 'B5', '--answers', 'beside', '--columns', '2'], words: ['x2', '11', '22'] },
];

test('a sheet set as a textbook on the page is kazumiru-print --style textbook\'s, page for page and word for word', { skip: !print && 'needs KAZUMIRU_PRINT' }, async () => {
  const dir = await workDir('textbook-sheets');
  const file = path.join(dir, '計算.txt');
  await writeFile(file, textbookFile());
  await fresh();
  await openFile(file);
  // The default, as the menu shows it.
  assert.equal(await page.evaluate(() => globalThis.kazumiru.textbook.printStyle()), 'textbook');
  const compare = async (name, made, args, source) => {
    const web = path.join(dir, `web-${name}.pdf`);
    await page.pdf({ path: web, preferCSSPageSize: true, printBackground: true });
    const desktop = path.join(dir, `desktop-${name}.pdf`);
    await run(print, ['--style', 'textbook', ...args, source, '-o', desktop], { env });
    const [ours, theirs] = [await pdfInfo(web), await pdfInfo(desktop)];
    assert.equal(made, theirs.pages, name);
    assert.equal(ours.pages, theirs.pages, name);
    assert.ok(Math.abs(ours.width - theirs.width) < 1 && Math.abs(ours.height - theirs.height) < 1, name);
    assert.deepEqual(await pdfLines(web), await pdfLines(desktop), `${name}: the words, line by line`);
    return { web, desktop };
  };
  for (const c of textbookCases) {
    const made = await page.evaluate((o) => globalThis.kazumiru.sheets.build(o), c);
    const { web } = await compare(`${c.paper}${c.answers}${c.columns}`, made, c.args, file);
    const words = new Set((await pdfText(web)).split(/\s+/));
    for (const word of c.words)
      assert.ok(words.has(word), `${c.name}: ${word} as a word`);
    assert.match(await pdfFaces(web), /BIZUDMincho/, c.name);
  }
  // A 小学 file is set in the handwriting pupils learn.
  await page.evaluate(() => globalThis.kazumiru.loadSample('小学', '01_分数の計算.txt'));
  const made = await page.evaluate(() => globalThis.kazumiru.sheets.build({}));
  const { web } = await compare('primary', made, [], path.join(sourceDir, 'examples', '小学', '01_分数の計算.txt'));
  const faces = await pdfFaces(web);
  assert.match(faces, /KleeOne/);
  assert.doesNotMatch(faces, /BIZUDMincho/);
});

test('the panel menu prints through the browser, and says so when there is nothing to print', async () => {
  await fresh();
  await page.evaluate(() => {
    globalThis.printed = [];
    window.print = () => globalThis.printed.push({
      pages: document.querySelectorAll('#printPages .sheetPage').length,
      panels: document.querySelectorAll('#printPages .sheetPanel').length,
      page: [...document.styleSheets].flatMap((s) => [...s.cssRules]).filter((r) => r instanceof CSSPageRule)
        .map((r) => r.style.size).at(-1),
    });
  });
  // Nothing loaded: the desktop's message.
  await fromPanelMenu('printAction');
  await page.click('#printOk');
  await page.waitForFunction(() => document.getElementById('message').open);
  assert.equal(await page.$eval('#message-text', (e) => e.textContent), '問題ファイルを読み込んでください。');
  await page.click('#message-ok');

  await page.evaluate(() => globalThis.kazumiru.loadSample('中１', '02_一次方程式.txt'));
  assert.equal(await page.$eval('#printAction', (b) => b.textContent), 'プリントを作る…');
  await fromPanelMenu('printAction');
  await page.click('input[name="paper"][value="1"]');
  await page.click('#printOk');
  await page.waitForFunction(() => globalThis.printed.length === 1);
  const [printed] = await page.evaluate(() => globalThis.printed);
  assert.equal(printed.page, '182mm 257mm');
  assert.ok(printed.pages >= 2, JSON.stringify(printed)); // the problems, then their key
  // Ten problems, each a question and an answer.
  assert.equal(printed.panels, 20);
  // Printed only: the window is what the screen shows.
  assert.equal(await page.$eval('#printPages', (e) => getComputedStyle(e).display), 'none');
});

// Findings of every kind a file may get: a character no slot face draws, an unclosed root,
// a line the panel cannot hold, the summary.
function findingsFile() {
  return ['点検', 'のテスト', '1+2', '3', '\t4*5', '20', 'sqrt(2', '問題のこり',
          'あ'.repeat(60), '長い', '5', ''].join('\n');
}

test('the check of an opened file finds what kazumiru-check finds', { skip: !check && 'needs KAZUMIRU_CHECK' }, async () => {
  const dir = await workDir('sheets-check');
  const file = path.join(dir, '点検.txt');
  await writeFile(file, findingsFile());
  const native = await run(check, ['点検.txt'], { env, cwd: dir }).catch((error) => error);
  const expected = native.stdout.split('\n').filter(Boolean);
  assert.ok(expected.length >= 3, native.stdout);

  await fresh();
  await openFile(file);
  await fromPanelMenu('checkAction');
  await page.waitForFunction(() => document.getElementById('checkDialog').open);
  const found = await page.evaluate(() => globalThis.kazumiru.sheets.check());
  assert.deepEqual(found.findings.map((f) => f.text), expected);
  const rows = await page.$$eval('#checkFindings tr', (trs) => trs.map((tr) =>
    [...tr.cells].map((td) => td.textContent)));
  assert.deepEqual(rows, found.findings.map((f) => [String(f.line), f.message]));
  await page.click('#checkOk');
});

// Synthetic touches on the panel: a finger down, simulated time on, the finger up.
async function touch(heldMs) {
  const box = await page.$eval('#Picture1', (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.touchStart(box.x, box.y);
  await page.evaluate((ms) => globalThis.kazumiru.bridge.advance(ms), heldMs);
  await page.touchscreen.touchEnd();
  await page.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
}

test('a finger held on the panel opens its menu without stepping a manual run; a tap steps', async () => {
  await fresh({ width: 1009, height: 602, hasTouch: true, isMobile: true });
  await page.evaluate(() => globalThis.kazumiru.loadSample('中１', '01_正負の数.txt'));
  await page.focus('#Picture1');
  await page.keyboard.press('m');
  const at = () => page.evaluate(() => {
    const s = globalThis.kazumiru.bridge.shown();
    const inked = (side) => Object.entries(s.slots).some(([n, t]) => n.startsWith(side) && t.trim() !== '');
    return `${s.header[0]?.trim()} ${s.question && inked('mon') ? 'Q' : ''}${s.answer && inked('kota') ? 'A' : ''}`;
  });
  const menuShown = () => page.$eval('#panelMenu', (m) => !m.hidden);
  assert.equal(await at(), 'No. 1 Q');
  await touch(100);
  assert.equal(await at(), 'No. 1 QA');
  assert.equal(await menuShown(), false);
  await touch(499);
  assert.equal(await at(), 'No. 2 Q');
  assert.equal(await menuShown(), false);
  await touch(500);
  assert.equal(await menuShown(), true);
  assert.equal(await at(), 'No. 2 Q');
  assert.equal(await page.$eval('#openFileAction', (b) => b.disabled), true); // a run is under way
});
