// 発表者ビュー in the browser: the desktop's message wherever the browser shows no second screen
// (headless Chromium's one screen, no Window Management API, its permission refused), and with
// two screens made in the page, the class's window opened on the other screen with the panel
// alone, the teacher's page showing the problem, the next one and the time left, the controls
// and keys of both windows driving the one run, and either window ending the view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, ticked } from './browser.mjs';

let session;
before(async () => {
  session = await openPage({ viewport: { width: 1280, height: 720, deviceScaleFactor: 1 } });
});
after(async () => session?.close());

const noSecondScreen = '2つ目の画面が見つかりません。\n\n'
  + '発表者ビューは、プロジェクターなどの画面をもう1つつないでから使ってください。';

// Screens the page's getScreenDetails reports, set before the page's own scripts run; every
// window.open recorded.
function screensInPage(kind) {
  const laptop = { left: 0, top: 0, width: 1280, height: 720, availLeft: 0, availTop: 0,
    availWidth: 1280, availHeight: 690 };
  const projector = { left: 1280, top: 0, width: 1024, height: 768, availLeft: 1280, availTop: 0,
    availWidth: 1024, availHeight: 768 };
  if (kind === 'missing') delete window.getScreenDetails;
  if (kind === 'refused') window.getScreenDetails = async () => { throw new DOMException('denied', 'NotAllowedError'); };
  if (kind === 'one') window.getScreenDetails = async () => ({ screens: [laptop], currentScreen: laptop });
  if (kind === 'two') {
    // As the browser's: an event target whose screens change when one is unplugged.
    const details = Object.assign(new EventTarget(), { screens: [projector, laptop], currentScreen: laptop });
    globalThis.unplugProjector = () => {
      details.screens = [laptop];
      details.dispatchEvent(new Event('screenschange'));
    };
    globalThis.replugProjector = () => { details.screens = [projector, laptop]; };
    window.getScreenDetails = async () => details;
  }
  const open = window.open;
  window.open = function (...args) {
    (globalThis.opened ??= []).push(args);
    return open.apply(this, args);
  };
}

async function fresh(kind) {
  const page = await session.browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (kind !== 'headless') await page.evaluateOnNewDocument(screensInPage, kind);
  else await page.evaluateOnNewDocument(screensInPage, 'as it is');
  await page.goto(`${session.url}?simulated-time`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
  await page.evaluate(async () => {
    document.getElementById('File1').value = '01_正負の数.txt';
    document.getElementById('Command6').click();
    await globalThis.kazumiru.state.loading;
  });
  await page.focus('#Picture1');
  return { page, errors };
}

const quiet = (page) => page.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const shown = (page) => page.evaluate(() => globalThis.kazumiru.bridge.shown());

// A canvas's ink: its black and its blue pixels counted, and the black ones in the number
// header's corner (the top left, where "No. n" is printed).
const ink = (page, selector) => page.evaluate((selector) => {
  const canvas = document.querySelector(selector);
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let black = 0;
  let blue = 0;
  let number = 0;
  for (let i = 0; i < data.length; i += 4) {
    const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
    const x = (i / 4) % canvas.width;
    const y = Math.floor(i / 4 / canvas.width);
    if (b > 160 && r < 90 && g < 90) ++blue;
    else if (r < 110 && g < 110 && b < 110) {
      ++black;
      if (y < 80 && x < canvas.width / 3) ++number;
    }
  }
  return { black, blue, number, width: canvas.width, height: canvas.height };
}, selector);

test('with no second screen the entry says so, as the desktop does, and opens nothing', async () => {
  for (const kind of ['headless', 'missing', 'refused', 'one']) {
    const { page, errors } = await fresh(kind);
    await page.keyboard.press('p');
    await page.waitForFunction(() => document.getElementById('message').open, { timeout: 5000 });
    const said = await page.evaluate(() => ({
      title: document.getElementById('message-title').textContent,
      text: document.getElementById('message-text').textContent,
      opened: globalThis.opened ?? [],
      notes: document.getElementById('presenterNotes').hidden,
    }));
    assert.deepEqual(said, { title: 'カズミル', text: noSecondScreen, opened: [], notes: true }, kind);
    await page.click('#message-ok');
    assert.equal(await ticked(page, 'presenterAction'), false, kind);
    assert.deepEqual(errors, [], kind);
    await page.close();
  }
});

// Resolves once the window's target is gone (a window closed by its opener may still say it
// is open to the test for a moment); times out otherwise.
function gone(window) {
  const target = window.target();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the window stayed open')), 5000);
    const check = () => {
      if (session.browser.targets().includes(target)) return;
      clearTimeout(timer);
      session.browser.off('targetdestroyed', check);
      resolve();
    };
    session.browser.on('targetdestroyed', check);
    check();
  });
}

async function openView(page) {
  const target = session.browser.waitForTarget((t) => t.url().endsWith('/projector.html'), { timeout: 10000 });
  await page.keyboard.press('p');
  const projector = await (await target).page();
  await projector.waitForFunction(() => document.readyState === 'complete');
  await page.waitForFunction(() => globalThis.kazumiru.presenter.state.canvas !== null);
  await frames(page);
  return projector;
}

test('with two screens the class sees the panel alone on the other, the teacher what comes next', async () => {
  const { page, errors } = await fresh('two');
  const projector = await openView(page);
  // Opened on the projector's screen, as large as it is.
  const [[url, , features]] = await page.evaluate(() => globalThis.opened);
  assert.equal(url, 'projector.html');
  const asked = Object.fromEntries(features.split(',').map((f) => f.split('=')));
  assert.deepEqual([asked.left, asked.top, asked.width, asked.height], ['1280', '0', '1024', '768']);
  // The panel and nothing else, over the whole window.
  const alone = await projector.evaluate(() => {
    const canvas = document.getElementById('projectorPanel');
    const box = canvas.getBoundingClientRect();
    return { children: document.body.children.length, box: [box.left, box.top, box.width, box.height],
      viewport: [innerWidth, innerHeight] };
  });
  assert.equal(alone.children, 1);
  assert.deepEqual(alone.box, [0, 0, ...alone.viewport]);
  assert.equal(await ticked(page, 'presenterAction'), true);
  assert.equal(await page.$eval('#presenterNotes', (n) => n.hidden), false);

  // Set as a textbook on the teacher's page, so on the class's, in the faces fetched for it.
  const usual = await ink(projector, '#projectorPanel');
  await page.evaluate(() => document.getElementById('textbookViewAction').click());
  await projector.waitForFunction(() => [...document.fonts].some((f) => f.family.replace(/"/g, '') === 'BIZ UDMincho'
    && f.status === 'loaded'), { timeout: 10000 });
  await frames(page);
  const textbook = await ink(projector, '#projectorPanel');
  assert.notEqual(textbook.black, usual.black);
  await page.evaluate(() => document.getElementById('textbookViewAction').click());
  await frames(page);
  assert.equal((await ink(projector, '#projectorPanel')).black, usual.black);

  // The teacher's スタート starts the run the class sees.
  const before = await ink(projector, '#projectorPanel');
  await page.click('#Command1');
  await quiet(page);
  await frames(page);
  const question = await ink(projector, '#projectorPanel');
  // The title pair gave way to problem 1 under its number.
  assert.ok(before.black > 500 && before.number === 0, JSON.stringify(before));
  assert.ok(question.black > 500 && question.number > 300, JSON.stringify(question));
  assert.equal(question.blue, 0);
  const notes = () => page.evaluate(() => ({
    position: document.getElementById('presenterPosition').textContent,
    wait: document.getElementById('presenterWait').textContent,
  }));
  assert.deepEqual(await notes(), { position: '1 問目 ／ 全 28 問', wait: 'のこり 2.8 秒' });
  await page.evaluate(() => globalThis.kazumiru.bridge.advance(1000));
  assert.deepEqual(await notes(), { position: '1 問目 ／ 全 28 問', wait: 'のこり 1.8 秒' });
  // The teacher sees the answer of the problem on show, and the next problem with its answer.
  await frames(page);
  for (const note of ['#presenterCurrent', '#presenterNext']) {
    const seen = await ink(page, note);
    assert.ok(seen.black > 200 && seen.blue > 50, `${note} ${JSON.stringify(seen)}`);
  }
  // The answer reaches the class's panel when its wait ends.
  await page.evaluate(() => globalThis.kazumiru.bridge.advance(1900));
  await frames(page);
  assert.ok((await ink(projector, '#projectorPanel')).blue > 100);

  // The keys work in the class's window: Space pauses the run, and again resumes it.
  await projector.keyboard.press(' ');
  await quiet(page);
  assert.equal((await shown(page)).paused, true);
  assert.equal((await notes()).wait, '停止中');
  await projector.keyboard.press(' ');
  await quiet(page);
  assert.equal((await shown(page)).paused, false);
  await projector.keyboard.press('End');
  await quiet(page);
  assert.equal((await shown(page)).depth, 0);
  // A manual run: a click on the class's panel is "next", as on the page's.
  await page.click('#manualButton');
  await quiet(page);
  assert.equal((await shown(page)).questionNo, 1);
  await projector.mouse.click(300, 300);
  await quiet(page);
  assert.equal((await shown(page)).answer, true);
  await projector.keyboard.press('ArrowRight');
  await quiet(page);
  assert.equal((await shown(page)).questionNo, 2);
  // A run of two problems comes to its end: the class sees the end card, centred.
  await projector.keyboard.press('End');
  await quiet(page);
  await page.evaluate(() => { document.getElementById('Combo2').value = '2'; });
  await page.click('#manualButton');
  await quiet(page);
  for (let i = 0; i < 4; ++i) await projector.keyboard.press('ArrowRight');
  await quiet(page);
  await frames(page);
  assert.ok((await shown(page)).endCard, JSON.stringify(await shown(page)));
  const card = await projector.evaluate(() => {
    const canvas = document.getElementById('projectorPanel');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let left = Infinity;
    let right = -Infinity;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] > 110 || data[i + 1] > 110 || data[i + 2] > 110) continue;
      const y = Math.floor(i / 4 / canvas.width);
      if (y < canvas.height / 3 || y > (2 * canvas.height) / 3) continue;
      const x = (i / 4) % canvas.width;
      left = Math.min(left, x);
      right = Math.max(right, x);
    }
    return { left, right, width: canvas.width };
  });
  assert.ok(Math.abs((card.left + card.right) / 2 - card.width / 2) < 20 && card.right - card.left > 100,
            JSON.stringify(card));

  // Closing the class's window ends the view on the teacher's page.
  await projector.close();
  await page.waitForFunction(() => !globalThis.kazumiru.presenter.state.open, { timeout: 5000 });
  assert.equal(await page.$eval('#presenterNotes', (n) => n.hidden), true);
  assert.equal(await ticked(page, 'presenterAction'), false);
  // Opened again, P on the teacher's page closes it, and so does the page's end button.
  const again = await openView(page);
  await page.focus('#Picture1');
  await page.keyboard.press('p');
  await gone(again);
  assert.equal(await page.evaluate(() => globalThis.kazumiru.presenter.state.open), false);
  const third = await openView(page);
  await page.click('#presenterClose');
  await page.waitForFunction(() => !globalThis.kazumiru.presenter.state.open);
  await gone(third);
  // A projector unplugged ends the view.
  const unplugged = await openView(page);
  await page.evaluate(() => globalThis.unplugProjector());
  await gone(unplugged);
  assert.equal(await page.evaluate(() => globalThis.kazumiru.presenter.state.open), false);
  await page.evaluate(() => globalThis.replugProjector());
  // Leaving the teacher's page takes the class's window with it.
  const fourth = await openView(page);
  await page.goto('about:blank');
  await gone(fourth);
  assert.deepEqual(errors, []);
  await page.close();
});
