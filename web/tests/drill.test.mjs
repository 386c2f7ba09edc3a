// The drill on the page as a teacher runs it, in simulated time (the page opened with
// ?simulated-time): the waits the desktop waits, every key of a presenter remote in timed,
// random, paused and manual runs, a run nested in another's wait and End, files from the
// picker and dropped on the panel, and the layout at a projector's, the design's and a phone's
// size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { openPage } from './browser.mjs';
import { workDir } from './native.mjs';

let session;
let page;
before(async () => {
  session = await openPage();
  page = session.page;
});
after(async () => session?.close());

// The page afresh, in simulated time, with a bundled set loaded (its title pair shown).
async function fresh(file = '中１/01_正負の数.txt', viewport = { width: 1009, height: 602 }) {
  await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
  await page.goto(`${session.url}?simulated-time`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
  if (!file) return;
  const [folder, name] = file.split('/');
  await page.evaluate(async (folder, name) => {
    const k = globalThis.kazumiru;
    const option = k.design.controls.find((c) => c.caption === folder && c.name.startsWith('Option2'));
    document.getElementById(option.name).click();
    document.getElementById('File1').value = name;
    document.getElementById('Command6').click();
    await k.state.loading;
  }, folder, name);
  await page.focus('#Picture1');
}

const shown = () => page.evaluate(() => globalThis.kazumiru.bridge.shown());
const quiet = () => page.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
const advance = (ms) => page.evaluate((ms) => globalThis.kazumiru.bridge.advance(ms), ms);
const beeps = () => page.evaluate(() => globalThis.kazumiru.beep.count);
const click = async (name) => {
  await page.click(`#${name}`);
  await quiet();
};
const press = async (key, shift = false) => {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
  await quiet();
};
const controlsState = () => page.evaluate(() => {
  const e = (n) => document.getElementById(n);
  const shownOnPage = (n) => !e(n).closest('[hidden]');
  return {
    enabled: ['Command1', 'Command3', 'Command4', 'Command6', 'manualButton', 'endButton']
      .filter((n) => !e(n).disabled && shownOnPage(n)),
    paused: ['Label6', 'Label7', 'Command5_0', 'Command5_1'].filter(shownOnPage),
    resume: e('Label7').textContent,
  };
});
// Where the run stands, in a line: the number printed, and Q and A for sides with text on
// them (a question leaves the answer's slots shown, blank).
const inked = (s, side) => Object.entries(s.slots).some(([n, t]) => n.startsWith(side) && t.trim() !== '');
const where = (s) => `${s.header.find((h) => h.startsWith('No.'))?.replace(/ /g, '') ?? '-'}`
  + `${s.question && inked(s, 'mon') ? ' Q' : ''}${s.answer && inked(s, 'kota') ? ' A' : ''}`;

test('a timed run waits as the desktop does, beeps, and leaves the window as it found it', async () => {
  await fresh();
  assert.deepEqual((await controlsState()).enabled, ['Command1', 'Command4', 'Command6', 'manualButton']);
  const before = await beeps();
  await click('Command1');
  let s = await shown();
  assert.equal(where(s), 'No.1 Q');
  assert.deepEqual(s.header, ['No. 1 ', '全 28 問']);
  assert.equal(s.slots.mon_0, '（＋５）＋（－８）');
  assert.deepEqual((await controlsState()).enabled, ['Command1', 'Command3', 'Command4', 'endButton']);
  // 4 s at the speed 0.7 for the question, 2 s for the answer, a beep before each.
  await advance(2799);
  assert.equal(where(await shown()), 'No.1 Q');
  await advance(1);
  s = await shown();
  assert.equal(where(s), 'No.1 Q A');
  assert.equal(s.blue, true);
  assert.equal(s.slots.kota_0, '　－３');
  await advance(2000);
  assert.equal(where(await shown()), 'No.2 Q');
  assert.equal(await beeps(), before + 3);
  // 答えあり off: no answer; 音なし: no beep.
  await click('Check1');
  await click('Check2');
  await advance(2800);
  assert.equal(where(await shown()), 'No.3 Q');
  assert.equal(await beeps(), before + 3);
  // A count typed in the box, read as the desktop reads it: the run ends after problem 4.
  await fresh();
  await page.focus('#Combo2');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.type('4');
  await page.keyboard.press('Escape'); // the list of counts the box offers closes
  await click('Command1');
  assert.deepEqual((await shown()).header, ['No. 1 ', '全 4 問']);
  await advance(4 * 4800);
  s = await shown();
  assert.equal(s.depth, 0);
  // The page says the run is over, in place of its last problem.
  assert.equal(where(s), '-');
  assert.deepEqual(s.endCard, ['おわり', '全 4 問']);
  assert.deepEqual((await controlsState()).enabled, ['Command1', 'Command4', 'Command6', 'manualButton']);
});

// Each row: the run it starts in, the key, what the run then shows.
const keyRows = [
  // Timed: Space, B and . pause and resume; the steps of a pause; End; no run nests by key.
  { run: 'timed', keys: [' '], then: { depth: 1, paused: true, at: 'No.1 Q', resume: '第 2問から' } },
  { run: 'timed', keys: [' ', 'b'], then: { depth: 1, paused: false, at: 'No.1 Q' } },
  { run: 'timed', keys: ['.'], then: { depth: 1, paused: true, at: 'No.1 Q' } },
  { run: 'timed', keys: [' ', 'ArrowRight', 'PageDown'], then: { depth: 1, paused: true, at: 'No.3 Q', resume: '第 3問から' } },
  { run: 'timed', keys: [' ', 'ArrowRight', 'ArrowRight', 'ArrowLeft'], then: { depth: 1, paused: true, at: 'No.2 Q' } },
  { run: 'timed', keys: [' ', 'PageDown', 'PageUp', 'PageUp'], then: { depth: 1, paused: true, at: 'No.1 Q' } },
  { run: 'timed', keys: ['ArrowRight'], then: { depth: 1, paused: false, at: 'No.1 Q' } },
  { run: 'timed', keys: ['End'], then: { depth: 0, paused: false, at: 'No.1 Q' } },
  { run: 'timed', keys: [' ', 'End'], then: { depth: 0, paused: false, at: 'No.1 Q' } },
  { run: 'timed', keys: ['F5'], then: { depth: 1, at: 'No.1 Q' } },
  { run: 'timed', keys: ['Enter'], then: { depth: 1, at: 'No.1 Q' } },
  { run: 'timed', keys: ['m'], then: { depth: 1, at: 'No.1 Q', manual: false } },
  // Random: the same keys, the shuffled order kept.
  { run: 'random', keys: [' '], then: { depth: 1, paused: true, random: true } },
  { run: 'random', keys: ['End'], then: { depth: 0, random: true } },
  // No run: F5 and Enter on the panel start one, M a manual one, Shift+M a shuffled manual one.
  { run: 'none', keys: ['F5'], then: { depth: 1, at: 'No.1 Q', random: false } },
  { run: 'none', keys: ['Enter'], then: { depth: 1, at: 'No.1 Q' } },
  { run: 'none', keys: [' '], then: { depth: 0, paused: false } },
  { run: 'none', keys: ['m'], then: { depth: 1, at: 'No.1 Q', manual: true, random: false } },
  { run: 'none', keys: ['M'], shift: true, then: { depth: 1, manual: true, random: true } },
  // Manual: →, PageDown, Enter on; ←, PageUp back; End; Space has no pause to make.
  { run: 'manual', keys: ['ArrowRight'], then: { depth: 1, at: 'No.1 Q A', manual: true } },
  { run: 'manual', keys: ['PageDown', 'Enter'], then: { depth: 1, at: 'No.2 Q', manual: true } },
  { run: 'manual', keys: ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft'], then: { depth: 1, at: 'No.1 Q' } },
  { run: 'manual', keys: ['PageDown', 'PageDown', 'PageUp'], then: { depth: 1, at: 'No.1 Q' } },
  { run: 'manual', keys: ['ArrowLeft'], then: { depth: 1, at: 'No.1 Q' } },
  { run: 'manual', keys: [' '], then: { depth: 1, paused: false, at: 'No.1 Q' } },
  { run: 'manual', keys: ['End'], then: { depth: 0, at: 'No.1 Q', manual: false } },
  { run: 'manual', keys: ['F5'], then: { depth: 1, manual: true } },
];

test('every key of a remote does in the page what it does in the window', async () => {
  for (const row of keyRows) {
    await fresh();
    if (row.run === 'timed') await press('F5');
    if (row.run === 'random') await click('Command4');
    if (row.run === 'manual') await press('m');
    for (const key of row.keys) await press(key, row.shift);
    const s = await shown();
    const controls = await controlsState();
    const got = {
      depth: s.depth, paused: s.paused, at: where(s), random: s.random,
      manual: s.header.includes('手動'), resume: controls.resume.trim(),
    };
    const expected = Object.fromEntries(Object.keys(row.then).map((k) => [k, got[k]]));
    assert.deepEqual(expected, row.then, `${row.run} run, keys ${JSON.stringify(row.keys)}`);
    if (row.then.paused !== undefined)
      assert.equal(controls.paused.length, row.then.paused ? 4 : 0, `${row.run} ${row.keys}: the pause's controls`);
  }
});

test('F11 takes the page to full screen and back, F5 starts a run and reloads nothing', async () => {
  await fresh();
  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.tagName ?? null);
  await press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal(await fullScreen(), 'HTML');
  await press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.evaluate(() => { globalThis.stillHere = true; });
  await press('F5');
  assert.deepEqual([await page.evaluate(() => globalThis.stillHere), (await shown()).depth], [true, 1]);
});

test('a click on the panel steps a manual run and does nothing in a timed one', async () => {
  await fresh();
  await click('manualButton');
  await click('Picture1');
  assert.equal(where(await shown()), 'No.1 Q A');
  await click('Picture1');
  assert.equal(where(await shown()), 'No.2 Q');
  // The manual run waits for the teacher however long the time runs.
  await advance(60000);
  assert.equal(where(await shown()), 'No.2 Q');
  await press('End');
  await press('F5');
  await click('Picture1');
  assert.equal(where(await shown()), 'No.1 Q');
});

test('a run started in another\'s wait runs inside it, and End ends both', async () => {
  await fresh();
  await click('Command1');
  await advance(2800);
  await click('Command4'); // nested, as a click in a wait nests on the desktop
  let s = await shown();
  assert.deepEqual([s.depth, s.random, where(s)], [2, true, 'No.1 Q']);
  await advance(4800);
  assert.equal(where(await shown()), 'No.2 Q');
  await click('Command1');
  assert.equal((await shown()).depth, 3);
  // Beyond the drill's deepest, a click nests nothing more; the saved stack holds them all.
  await click('Command1');
  await click('Command1');
  assert.equal((await shown()).depth, 4);
  await advance(4800);
  assert.equal(where(await shown()), 'No.2 Q');
  await click('endButton');
  s = await shown();
  assert.equal(s.depth, 0);
  assert.deepEqual((await controlsState()).enabled, ['Command1', 'Command4', 'Command6', 'manualButton']);
  // Time that runs on finds no run left to go on with.
  await advance(20000);
  assert.equal((await shown()).depth, 0);
  // Pausing the inner run holds the outer one too; resuming goes on with both.
  await click('Command1');
  await click('Command1');
  await click('Command3');
  await advance(60000);
  s = await shown();
  assert.deepEqual([s.depth, s.paused, where(s)], [2, true, 'No.1 Q']);
  // The pause outlasted the question's wait: the answer comes at once, its own wait after.
  await click('Command3');
  assert.equal(where(await shown()), 'No.1 Q A');
  await advance(2000);
  assert.equal(where(await shown()), 'No.2 Q');
});

// A problem file of the teacher's: code page 932, as Windows' Notepad saved it for years.
function cp932File() {
  const bytes = [];
  const sjis = { 'テスト': [0x83, 0x65, 0x83, 0x58, 0x83, 0x67], '問題': [0x96, 0xe2, 0x91, 0xe8] };
  const line = (...parts) => {
    for (const p of parts) bytes.push(...(typeof p === 'string' ? [...p].map((c) => c.charCodeAt(0)) : p));
    bytes.push(0x0d, 0x0a);
  };
  line(sjis['テスト']);
  line(sjis['問題']);
  line('1+2');
  line('3');
  line('5*6');
  line('30');
  return Buffer.from(bytes);
}

test('a file from the picker and a file dropped on the panel load as the desktop loads them', async () => {
  const dir = await workDir('drill-files');
  const chosen = path.join(dir, 'テスト.txt');
  await writeFile(chosen, cp932File());
  const pdf = path.join(dir, 'プリント.pdf');
  await writeFile(pdf, Buffer.from('%PDF-1.4\n1 0 obj << >> endobj\n'));

  await fresh();
  const input = await page.$('#openFileInput');
  await input.uploadFile(chosen);
  await page.evaluate(() => globalThis.kazumiru.state.loading);
  let s = await shown();
  assert.deepEqual(s.header, ['全 2 問']);
  assert.deepEqual(await page.evaluate(() => globalThis.kazumiru.state.loaded.lines),
                   ['テスト', '問題', '1+2', '3', '5*6', '30']);
  await click('Command1');
  assert.equal(where(await shown()), 'No.1 Q');
  await press('End');

  // Dropped on the panel: as the desktop takes a drop, and a PDF refused with the set kept.
  const drop = (name, bytes) => page.evaluate(async (name, bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name));
    const panel = document.getElementById('Picture1');
    panel.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    const taken = !panel.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    await globalThis.kazumiru.state.loading;
    return taken;
  }, name, [...bytes]);
  assert.equal(await drop('小テスト.txt', Buffer.from('小テスト\n計算\n2+2\n4\n')), true);
  assert.deepEqual((await shown()).header, ['全 1 問']);
  assert.equal(await page.evaluate(() => globalThis.kazumiru.state.loaded.file), '小テスト.txt');
  await drop('プリント.pdf', Buffer.from('%PDF-1.4\n1 0 obj << >> endobj\n'));
  const message = await page.evaluate(() => ({
    open: document.getElementById('message').open,
    text: document.getElementById('message-text').textContent,
  }));
  assert.equal(message.open, true);
  assert.match(message.text, /PDF/);
  assert.match(message.text, /プリント\.pdf$/);
  await click('message-ok');
  assert.equal(await page.evaluate(() => globalThis.kazumiru.state.loaded.file), '小テスト.txt');

  // During a run a drop loads nothing: the run keeps its set.
  await click('Command1');
  await drop('テスト.txt', cp932File());
  s = await shown();
  assert.deepEqual([s.depth, s.header], [1, ['No. 1 ', '全 1 問']]);
  assert.equal(await page.$eval('#openFileAction', (b) => b.disabled), true);
  await press('End');
});

test('a chosen folder fills the file list, and the load button loads from it', async () => {
  await fresh(null);
  // The browser's folder picker answers with a folder of two problem files and a picture.
  await page.evaluate((bytes) => {
    const file = (name, data) => ({ kind: 'file', name, getFile: async () => new File([new Uint8Array(data)], name) });
    const entries = [file('b_練習.txt', bytes), file('a_小テスト.txt', [...new TextEncoder().encode('小テスト\n計算\n1+1\n2\n')]),
      file('写真.png', [0x89, 0x50, 0x4e, 0x47])];
    window.showDirectoryPicker = async () => ({ kind: 'directory', name: '三組', values: async function* () { yield* entries; } });
  }, [...cp932File()]);
  await page.click('#Label2_0', { button: 'right' }); // the panel's greeting: the panel's menu all the same
  await page.click('#chooseFolderAction');
  await page.waitForFunction(() => document.querySelector('#File1 option')?.value === 'a_小テスト.txt');
  assert.deepEqual(await page.$$eval('#File1 option', (os) => os.map((o) => o.value)), ['a_小テスト.txt', 'b_練習.txt']);
  assert.deepEqual(await page.$$eval('input[name="Option2"]:checked', (os) => os.length), 0);
  await page.select('#File1', 'b_練習.txt');
  await page.evaluate(() => globalThis.kazumiru.state.loading);
  assert.equal(await page.evaluate(() => globalThis.kazumiru.state.loaded.file), '三組/b_練習.txt');
  assert.deepEqual((await shown()).header, ['全 2 問']);
});

// Boxes of the controls as the page lays them out, in CSS pixels of the viewport.
const boxes = () => page.evaluate(() => {
  const box = (n) => {
    const r = document.getElementById(n).getBoundingClientRect();
    return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
  };
  return {
    Command1: box('Command1'), Command2: box('Command2'), Picture1: box('Picture1'),
    File1: box('File1'), Label2_0: box('Label2_0'), Frame1: box('Frame1'), manualButton: box('manualButton'),
    Check1: box('Check1'), scroll: (window.scrollTo(5000, 5000), [window.scrollX, window.scrollY]),
  };
});
const inside = (a, w, h) => a[0] >= 0 && a[1] >= 0 && a[0] + a[2] <= w && a[1] + a[3] <= h;
const apart = (a, b) => a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] || b[1] + b[3] <= a[1];

test('the layout pass places the controls for a projector, the design and a phone', async () => {
  // The design's own size: the design's places.
  await fresh(null, { width: 1009, height: 602 });
  let b = await boxes();
  assert.deepEqual(b.Command1, [24, 528, 145, 65]);
  assert.deepEqual(b.Picture1, [16, 64, 977, 441]);
  assert.deepEqual(b.scroll, [0, 0]); // nothing out of sight to scroll to

  // Full HD: the strips keep their edges, the panel takes the rest, the greetings grow.
  await fresh(null, { width: 1920, height: 1080 });
  const big = await boxes();
  assert.deepEqual(big.Command1, [24, 1006, 145, 65]); // as far from the bottom as at the design size
  assert.equal(big.Command2[0] + big.Command2[2], 1920 - 16);
  assert.deepEqual([big.Picture1[0], big.Picture1[1]], [16, 64]);
  assert.deepEqual([big.Picture1[2], big.Picture1[3]], [1920 - 32, 1080 - 161]);
  assert.equal(big.File1[0] + big.File1[2], 1920 - 16);
  assert.ok(big.Label2_0[3] > b.Label2_0[3] * 1.5, `greeting ${big.Label2_0} against ${b.Label2_0}`);
  assert.deepEqual(big.scroll, [0, 0]);

  // A phone in landscape: laid out at the window's minimum and scaled down to fit, no part
  // out of sight and no control over another.
  await fresh('中１/01_正負の数.txt', { width: 640, height: 360 });
  const phone = await boxes();
  const scale = await page.evaluate(() => globalThis.kazumiru.layout.scale);
  assert.ok(scale > 0.7 && scale < 0.85, `scale ${scale}`);
  for (const [name, box] of Object.entries(phone))
    if (name !== 'scroll') assert.ok(inside(box, 640, 360), `${name} ${box} out of the phone's screen`);
  assert.ok(apart(phone.Command2, phone.Frame1), `${phone.Command2} over ${phone.Frame1}`);
  assert.ok(apart(phone.Command1, phone.File1));
  assert.deepEqual(phone.scroll, [0, 0]);
  // The panel still draws the set, at its scaled size.
  const canvas = await page.$eval('#Picture1', (c) => {
    const { data } = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    let dark = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 384) ++dark;
    return { size: [c.width, c.height], dark };
  });
  assert.ok(Math.abs(canvas.size[0] * scale - phone.Picture1[2]) <= 1, `${canvas.size} at ${scale}`);
  assert.ok(canvas.dark > 1000, `${canvas.dark} dark pixels`);
});

// Last: what the whole session said.
test('no console error all along', () => {
  assert.deepEqual(session.errors, []);
});
