// The page as the teacher left it, from the browser's storage, in the desktop's settings text;
// the panel menu's answer time and end card, in simulated time (the page opened with
// ?simulated-time), and its reset.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { openPage } from './browser.mjs';

const storageKey = 'kazumiru.settings';
let session;
let page;
before(async () => {
  session = await openPage({ keepSettings: true });
  page = session.page;
});
after(async () => session?.close());

const ready = () => page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
                                         { timeout: 20000 });
// The page again, as a teacher comes back to it, finding what it stored.
async function reload() {
  await page.reload();
  await ready();
}
// A first visit: nothing stored, or the given text.
async function visit(storedText = null) {
  await page.goto(`${session.url}?simulated-time`);
  await page.evaluate((key, text) => {
    localStorage.clear();
    if (text !== null) localStorage.setItem(key, text);
  }, storageKey, storedText);
  await reload();
}
const stored = () => page.evaluate((key) => localStorage.getItem(key), storageKey);
const quiet = () => page.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
const advance = (ms) => page.evaluate((ms) => globalThis.kazumiru.bridge.advance(ms), ms);
const shown = () => page.evaluate(() => globalThis.kazumiru.bridge.shown());
const loadSample = (folder, name) => page.evaluate(
  (folder, name) => globalThis.kazumiru.loadSample(folder, name), folder, name);
const click = async (selector) => {
  await page.click(selector);
  await quiet();
};
// An entry of the panel's menu, opened with a right click on the panel as a teacher does.
async function menu(id) {
  const box = await (await page.$('#Picture1')).boundingBox();
  await page.mouse.click(box.x + 200, box.y + 150, { button: 'right' });
  await click(`#${id}`);
}
async function typeCount(text) {
  await page.$eval('#Combo2', (box) => { box.value = ''; });
  await page.type('#Combo2', text);
  await page.keyboard.press('Escape'); // the list of counts the box offers closes
}
// What the teacher sees of the choices remembered.
const choices = () => page.evaluate(() => {
  const e = (n) => document.getElementById(n);
  const on = (prefix) => [...document.querySelectorAll(`[id^="${prefix}_"]`)]
    .filter((b) => b.checked || b.getAttribute('aria-checked') === 'true').map((b) => b.id);
  return {
    grade: on('Option2'), speed: on('Option1'), answers: e('Check1').checked,
    quiet: e('Check2').checked, count: e('Combo2').value, answerTime: on('answerTimeAction'),
    endCard: e('endCardAction').getAttribute('aria-checked') === 'true',
    questionTime: e('questionTimeLabel').textContent,
    file: globalThis.kazumiru.bridge.loaded().file,
    files: [...e('File1').options].map((o) => o.value),
  };
});
// The menu's ticks are set as it opens.
async function menuChoices() {
  const box = await (await page.$('#Picture1')).boundingBox();
  await page.mouse.click(box.x + 200, box.y + 150, { button: 'right' });
  const c = await choices();
  await page.keyboard.press('Escape');
  return c;
}
const designChoices = {
  grade: ['Option2_1'], speed: ['Option1_2'], answers: true, quiet: false, count: 'すべて',
  answerTime: ['answerTimeAction_1'], endCard: true, questionTime: '0.7 → 2.8 秒', file: '',
  files: ['01_正負の数.txt', '02_一次方程式.txt'],
};

test('each setting is written on its change and comes back on the next visit', async () => {
  const rows = [
    { name: 'grade', change: () => click('#Option2_3'), text: 'grade=中３',
      expect: { grade: ['Option2_3'], files: ['01_展開と因数分解.txt', '02_平方根.txt'] } },
    { name: 'speed', change: () => click('#Option1_5'), text: 'speed=2.0',
      expect: { speed: ['Option1_5'], questionTime: '2.0 → 8.0 秒' } },
    { name: '答えあり', change: () => click('#Check1'), text: 'answers=false', expect: { answers: false } },
    { name: '音なし', change: () => click('#Check2'), text: 'quiet=true', expect: { quiet: true } },
    { name: 'count', change: () => typeCount('7'), text: 'count="7"', expect: { count: '7' } },
    { name: 'answer time', change: () => menu('answerTimeAction_3'), text: 'answerTime=5',
      expect: { answerTime: ['answerTimeAction_3'] } },
    { name: 'end card', change: () => menu('endCardAction'), text: 'endCard=false',
      expect: { endCard: false } },
    { name: 'a bundled set', change: () => loadSample('中２', '02_連立方程式.txt'),
      text: 'file="/中２/02_連立方程式.txt"',
      expect: { grade: ['Option2_2'], file: '中２/02_連立方程式.txt',
                files: ['01_式の計算.txt', '02_連立方程式.txt'] } },
    // The grade chosen after the load comes back with the set still on the panel.
    { name: 'a bundled set, then another grade',
      change: async () => { await loadSample('中２', '01_式の計算.txt'); await click('#Option2_0'); },
      text: 'grade=小学',
      expect: { grade: ['Option2_0'], file: '中２/01_式の計算.txt',
                files: ['01_分数の計算.txt', '02_小数と割合.txt'] } },
  ];
  for (const row of rows) {
    await visit();
    await row.change();
    assert.ok((await stored())?.split('\n').includes(row.text), `${row.name}: ${await stored()}`);
    await reload();
    assert.deepEqual(await menuChoices(), { ...designChoices, ...row.expect }, row.name);
    assert.ok((await stored()).split('\n').includes(row.text), row.name);
  }
  assert.deepEqual(session.errors, []);
});

test('a teacher\'s own file is not offered again by a page that cannot reopen it', async () => {
  await visit();
  await click('#Option2_2');
  const [chooser] = await Promise.all([page.waitForFileChooser(), menu('openFileAction')]);
  await chooser.accept([fileURLToPath(new URL('../../examples/中３/01_展開と因数分解.txt', import.meta.url))]);
  await page.evaluate(() => globalThis.kazumiru.state.loading);
  assert.equal((await choices()).file, '01_展開と因数分解.txt');
  assert.ok((await stored()).split('\n').includes('file=""'));
  await reload();
  assert.deepEqual(await menuChoices(), { ...designChoices, grade: ['Option2_2'],
                                          files: ['01_式の計算.txt', '02_連立方程式.txt'] });
});

test('nothing, damaged, foreign or out-of-range text stored gives the design\'s choices', async () => {
  const rows = [
    { name: 'nothing stored', text: null },
    { name: 'not a settings text', text: 'これは設定ではありません\n' },
    { name: 'another page\'s JSON', text: '{"speed": 3, "quiet": true}' },
    { name: 'a NUL in it', text: '[drill]\nquiet=true\n\u0000' },
    { name: 'too large to be ours', text: `[drill]\nquiet=true\n;${'x'.repeat(70000)}\n` },
    { name: 'an unclosed section', text: '[drill\nquiet=true\n' },
    { name: 'values out of range', expect: { quiet: true },
      text: `[drill]\ngrade=高校\nspeed=9.9\nanswerTime=7\nendCard=maybe\ncount="${'9'.repeat(40)}"\n`
        + 'quiet=true\n[files]\nfile="../中１/01_正負の数.txt"\n' },
    { name: 'a set the site no longer has', expect: { quiet: true },
      text: '[drill]\nquiet=true\n[files]\nfile="/中１/99_なくなった.txt"\n' },
  ];
  for (const row of rows) {
    await visit(row.text);
    assert.deepEqual(await menuChoices(), { ...designChoices, ...row.expect }, row.name);
    // Reading writes nothing: what was there stays until the teacher changes something.
    assert.equal(await stored(), row.text, row.name);
    // And the page works: a set loads and runs.
    await loadSample('中１', '01_正負の数.txt');
    await click('#Command1');
    assert.equal((await shown()).questionNo, 1, row.name);
    await page.evaluate(() => document.getElementById('endButton').click());
    await quiet();
  }
  assert.deepEqual(session.errors, []);
});

test('storage that throws leaves the run alone and says once that nothing is kept', async () => {
  const spare = await session.browser.newPage();
  try {
    const errors = [];
    spare.on('pageerror', (error) => errors.push(String(error)));
    await spare.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      Storage.prototype.getItem = refuse;
      Storage.prototype.setItem = refuse;
    });
    await spare.goto(`${session.url}?simulated-time`);
    await spare.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
    const notices = () => spare.$$eval('#settingsNotSaved', (n) => n.map((e) => e.textContent));
    assert.deepEqual(await notices(), []);
    await spare.evaluate(() => globalThis.kazumiru.loadSample('中１', '01_正負の数.txt'));
    await spare.click('#Check2');
    const said = await notices();
    assert.equal(said.length, 1);
    assert.ok(said[0].startsWith('設定を保存できません。'));
    // A run goes on under it, and later changes say nothing more.
    await spare.click('#Option1_0');
    await spare.click('#Command1');
    await spare.evaluate(() => globalThis.kazumiru.bridge.advance(800));
    assert.equal(await spare.evaluate(() => globalThis.kazumiru.bridge.shown().answer), true);
    assert.equal((await notices()).length, 1);
    await spare.click('#settingsNotSaved button');
    assert.equal((await notices()).length, 0);
    await spare.click('#Check1');
    assert.equal((await notices()).length, 0);
    assert.deepEqual(errors, []);
  } finally {
    await spare.close();
  }
});

test('設定を初期状態に戻す gives the design\'s choices and keeps the grade and the set', async () => {
  await visit();
  await loadSample('中２', '02_連立方程式.txt');
  await click('#Option1_6');
  await click('#Check1');
  await click('#Check2');
  await typeCount('5');
  await menu('answerTimeAction_4');
  await menu('endCardAction');
  await menu('resetSettingsAction');
  const expected = { ...designChoices, grade: ['Option2_2'], file: '中２/02_連立方程式.txt',
                     files: ['01_式の計算.txt', '02_連立方程式.txt'] };
  assert.deepEqual(await menuChoices(), expected);
  const text = await stored();
  await reload();
  assert.deepEqual(await menuChoices(), expected);
  assert.equal(await stored(), text);
  // The run goes at the design's speed again: 2.8 s for the question.
  await click('#Command1');
  await advance(2799);
  assert.equal((await shown()).answer, false);
  await advance(1);
  assert.equal((await shown()).answer, true);
});

test('choices another part of the page owns are remembered through its hook', async () => {
  await visit();
  const register = () => page.evaluate(() => {
    const k = globalThis.kazumiru;
    k.textbook = { on: false, sets: [], listeners: [] };
    const t = k.textbook;
    k.settings.register('textbookView', {
      get: () => t.on,
      set: (on) => { t.on = on; t.sets.push(on); },
      onChange: (listener) => t.listeners.push(listener),
    });
  });
  await register();
  await page.evaluate(() => {
    const t = globalThis.kazumiru.textbook;
    t.on = true;
    t.listeners.forEach((l) => l());
  });
  assert.ok((await stored()).split('\n').includes('textbook=true'));
  await reload();
  await register();
  assert.deepEqual(await page.evaluate(() => globalThis.kazumiru.textbook.sets), [true]);
  await menu('resetSettingsAction');
  assert.deepEqual(await page.evaluate(() => globalThis.kazumiru.textbook.sets), [true, false]);
  assert.ok((await stored()).split('\n').includes('textbook=false'));
});

// Where the run stands: the number printed, Q and A for the sides with text on them.
const where = async () => {
  const s = await shown();
  const inked = (side) => Object.entries(s.slots).some(([n, t]) => n.startsWith(side) && t.trim() !== '');
  return `${s.header.find((h) => h.startsWith('No.'))?.replace(/ /g, '') ?? '-'}`
    + `${s.question && inked('mon') ? ' Q' : ''}${s.answer && inked('kota') ? ' A' : ''}`;
};

test('the answer stays for the time chosen, or until the teacher goes on', async () => {
  const rows = [
    { name: 'as the design: 2 s', choose: null, ms: 2000 },
    { name: '1 秒', choose: 'answerTimeAction_0', ms: 1000 },
    { name: '2 秒', choose: 'answerTimeAction_1', ms: 2000 },
    { name: '3 秒', choose: 'answerTimeAction_2', ms: 3000 },
    { name: '5 秒', choose: 'answerTimeAction_3', ms: 5000 },
    { name: '次へ, a click on the panel', choose: 'answerTimeAction_4', next: 'click' },
    { name: '次へ, →', choose: 'answerTimeAction_4', next: 'ArrowRight' },
  ];
  for (const row of rows) {
    await visit();
    await loadSample('中１', '01_正負の数.txt');
    if (row.choose) await menu(row.choose);
    await typeCount('2');
    await click('#Command1');
    await advance(2800);
    assert.equal(await where(), 'No.1 Q A', row.name);
    if (row.ms) {
      await advance(row.ms - 1);
      assert.equal(await where(), 'No.1 Q A', row.name);
      await advance(1);
      assert.equal(await where(), 'No.2 Q', row.name);
      continue;
    }
    // A lesson's worth of talk: the answer stays.
    await advance(10 * 60 * 1000);
    assert.equal(await where(), 'No.1 Q A', row.name);
    if (row.next === 'click') {
      const box = await (await page.$('#Picture1')).boundingBox();
      await page.mouse.click(box.x + 300, box.y + 200);
    } else {
      await page.focus('#Picture1');
      await page.keyboard.press(row.next);
    }
    await quiet();
    assert.equal(await where(), 'No.2 Q', row.name);
  }
});

test('the menu\'s choices work from the keyboard and during a run, whose keys wait', async () => {
  await visit();
  await loadSample('中１', '01_正負の数.txt');
  await click('#manualButton');
  const box = await (await page.$('#Picture1')).boundingBox();
  const open = () => page.mouse.click(box.x + 200, box.y + 150, { button: 'right' });
  await open();
  const usable = await page.$$eval('#panelMenu button', (bs) => bs.filter((b) => !b.disabled && !b.hidden)
    .map((b) => b.id));
  assert.deepEqual(usable.filter((id) => /^(answerTime|endCard|resetSettings)/.test(id)),
    ['answerTimeAction_0', 'answerTimeAction_1', 'answerTimeAction_2', 'answerTimeAction_3',
     'answerTimeAction_4', 'endCardAction', 'resetSettingsAction']);
  assert.equal(await page.$eval('#openFileAction', (b) => b.disabled), true);
  // Down from the first usable entry to 次へ, and Enter: the manual run does not step.
  const target = usable.indexOf('answerTimeAction_4');
  for (let i = 0; i < target; ++i) await page.keyboard.press('ArrowDown');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'answerTimeAction_4');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Enter');
  await quiet();
  assert.equal(await page.$eval('#panelMenu', (m) => m.hidden), true);
  assert.equal(await where(), 'No.1 Q');
  // Up from the first entry comes round to the last; Escape closes the menu and nothing else.
  await open();
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'resetSettingsAction');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#panelMenu', (m) => m.hidden), true);
  assert.equal(await where(), 'No.1 Q');
  // Back on the panel, the keys step the run again.
  await page.keyboard.press('ArrowRight');
  await quiet();
  assert.equal(await where(), 'No.1 Q A');
  await click('#endButton');
  assert.deepEqual((await menuChoices()).answerTime, ['answerTimeAction_4']);
  await click('#Command1');
  await advance(2800 + 60000);
  assert.equal(await where(), 'No.1 Q A');
});

// Opened by the panel's far corner, the menu opens towards the room it has, whole, each time.
test('the panel\'s menu stays within the window wherever it is opened', async () => {
  await visit();
  const box = await (await page.$('#Picture1')).boundingBox();
  for (const [x, y] of [[box.width - 2, box.height - 2], [2, 2], [box.width - 2, box.height - 2]]) {
    await page.mouse.click(box.x + x, box.y + y, { button: 'right' });
    const menuBox = await page.$eval('#panelMenu', (m) => {
      const r = m.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
    });
    assert.ok(menuBox.left >= 0 && menuBox.top >= 0 && menuBox.right <= 1009 && menuBox.bottom <= 602,
              JSON.stringify(menuBox));
    // Each caption on one line.
    assert.deepEqual(await page.$eval('#panelMenu', (m) => [...m.querySelectorAll('button')]
      .filter((b) => !b.hidden && b.textContent !== '').filter((b) => {
        const range = document.createRange();
        range.selectNodeContents(b);
        return range.getClientRects().length !== 1;
      }).map((b) => b.id)), []);
    await page.keyboard.press('Escape');
  }
});

// "0.7 → 2.8 秒" follows the option chosen, on the frame's title line and clear of the options,
// at the design's size and a projector's.
test('the question\'s time beside the speed factor', async () => {
  await visit();
  const times = ['0.2 → 0.8 秒', '0.5 → 2.0 秒', '0.7 → 2.8 秒', '1.0 → 4.0 秒', '1.5 → 6.0 秒',
                 '2.0 → 8.0 秒', '3.0 → 12.0 秒'];
  for (const viewport of [{ width: 1009, height: 602 }, { width: 1920, height: 1080 }]) {
    await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
    for (let i = 0; i < times.length; ++i) {
      await click(`#Option1_${i}`);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const seen = await page.evaluate(() => {
        const rect = (e) => e.getBoundingClientRect();
        const label = rect(document.getElementById('questionTimeLabel'));
        const frame = rect(document.getElementById('Frame1'));
        const overlaps = (r) => label.left < r.right && r.left < label.right
          && label.top < r.bottom && r.top < label.bottom;
        return {
          text: document.getElementById('questionTimeLabel').textContent,
          inFrame: label.left >= frame.left && label.right <= frame.right
            && label.top >= frame.top && label.bottom <= frame.bottom,
          overlaps: [...document.querySelectorAll('[id^="Option1_"]')]
            .filter((o) => overlaps(rect(o.parentElement))).map((o) => o.id),
          overCaption: overlaps(rect(document.querySelector('#Frame1 legend'))),
        };
      });
      assert.deepEqual(seen, { text: times[i], inFrame: true, overlaps: [], overCaption: false },
                       `${viewport.width}: ${times[i]}`);
    }
  }
  await page.setViewport({ width: 1009, height: 602, deviceScaleFactor: 1 });
});

// Dark pixels of the panel's canvas: their rows' extent and the middle of their columns.
const ink = () => page.$eval('#Picture1', (canvas) => {
  const { width, height } = canvas;
  const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  let top = height, bottom = -1, left = width, right = -1;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      if (data[i] + data[i + 1] + data[i + 2] < 3 * 100) {
        top = Math.min(top, y); bottom = Math.max(bottom, y);
        left = Math.min(left, x); right = Math.max(right, x);
      }
    }
  return { top, bottom, left, right, width, height };
});

test('おわり and the number of problems after a run, until the next action', async () => {
  const rows = [
    { name: 'a timed run', run: async () => { await click('#Command1'); await advance(3 * 4800); },
      card: ['おわり', '全 3 問'] },
    { name: 'a manual run', card: ['おわり', '全 3 問'], run: async () => {
      await click('#manualButton');
      for (let i = 0; i < 6; ++i) {
        await page.keyboard.press('ArrowRight');
        await quiet();
      }
    } },
    { name: 'End', card: null, last: 'No.2 Q',
      run: async () => { await click('#Command1'); await advance(4800); await click('#endButton'); } },
    { name: 'turned off in the menu', card: null, last: 'No.3 Q A', run: async () => {
      await menu('endCardAction');
      await click('#Command1');
      await advance(3 * 4800);
    } },
  ];
  for (const row of rows) {
    await visit();
    await loadSample('中１', '01_正負の数.txt');
    await typeCount('3');
    await page.focus('#Picture1');
    await row.run();
    const s = await shown();
    assert.equal(s.depth, 0, row.name);
    assert.deepEqual(s.endCard, row.card, row.name);
    if (!row.card) {
      assert.equal(await where(), row.last, row.name);
      continue;
    }
    assert.equal(await where(), '-', row.name);
    assert.deepEqual(s.header, [], row.name);
    assert.equal(await page.$eval('#Label2_0', (l) => l.closest('[hidden]') !== null), true);
    // Drawn: the two lines' ink in the middle of the panel, centred across it, for any size.
    for (const viewport of [{ width: 1009, height: 602 }, { width: 1600, height: 900 }]) {
      await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      await page.evaluate(() => globalThis.kazumiru.panel.paintNow());
      const i = await ink();
      assert.ok(i.bottom - i.top > i.height / 5, `${row.name}: ${JSON.stringify(i)}`);
      assert.ok(i.top > i.height / 5 && i.bottom < i.height * 4 / 5, `${row.name}: ${JSON.stringify(i)}`);
      assert.ok(Math.abs((i.left + i.right) / 2 - i.width / 2) < 8, `${row.name}: ${JSON.stringify(i)}`);
    }
    await page.setViewport({ width: 1009, height: 602, deviceScaleFactor: 1 });
    // The next run takes its place.
    await click('#Command1');
    assert.deepEqual((await shown()).endCard, null, row.name);
    assert.equal(await where(), 'No.1 Q', row.name);
    await click('#endButton');
  }
});
