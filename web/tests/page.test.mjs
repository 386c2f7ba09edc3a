// The page as a teacher meets it: every control of the design under its design name, the
// bundled sets in the file list, a chosen file's title pair on the panel, the load's error,
// and through all of it no console error and no request to another origin.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { openPage, openSite, sourceDir } from './browser.mjs';
import { bundledSamples } from './native.mjs';

let session;
before(async () => {
  session = await openPage();
  await openSite(session.page, session.url);
});
after(async () => session?.close());

// The design's names as the desktop's table gives them, read from its source.
async function designNames() {
  const source = await readFile(path.join(sourceDir, 'layout', 'control_table.cpp'), 'utf8');
  const pattern = /"((?:Label|Check|Combo|Frame|Option|Command|Picture|File)\d+(?:_\d+)?|manualButton|endButton)"/g;
  return [...new Set([...source.matchAll(pattern)].map((m) => m[1]))];
}

const panelInk = () => session.page.evaluate(() => {
  const canvas = document.getElementById('Picture1');
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  let dark = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 384) ++dark;
  return { dark, width: canvas.width, height: canvas.height };
});

const fileList = () => session.page.$$eval('#File1 option', (options) => options.map((o) => o.value));

test('every control of the design is on the page under its design name', async () => {
  const names = await designNames();
  assert.ok(names.length >= 30, `only ${names.length} names in the table`);
  const found = await session.page.evaluate((names) => names.filter((n) => !document.getElementById(n)), names);
  assert.deepEqual(found, []);
  const tags = await session.page.evaluate(() => Object.fromEntries(
    ['Command1', 'Check1', 'Option2_1', 'Combo2', 'File1', 'Picture1', 'Frame1', 'Label1'].map((n) => {
      const e = document.getElementById(n);
      return [n, e.tagName.toLowerCase() + (e.type ? `:${e.type}` : '')];
    })));
  assert.deepEqual(tags, {
    Command1: 'button:button', Check1: 'input:checkbox', Option2_1: 'input:radio',
    Combo2: 'input:text', File1: 'select:select-one', Picture1: 'canvas', Frame1: 'fieldset:fieldset',
    Label1: 'div',
  });
});

test('the window starts as the desktop does', async () => {
  const start = await session.page.evaluate(() => {
    const e = (n) => document.getElementById(n);
    const shown = (n) => !e(n).closest('[hidden]');
    return {
      title: document.querySelector('title').textContent, // the tab's title collapses blanks
      speed: e('Option1_2').checked, grade: e('Option2_1').checked,
      answers: e('Check1').checked, silent: e('Check2').checked, count: e('Combo2').value,
      disabled: ['Command1', 'Command3', 'Command4'].filter((n) => e(n).disabled),
      hidden: ['Label6', 'Label7', 'Command5_0', 'Command5_1'].filter((n) => !shown(n)),
      greetings: [e('Label2_0').textContent, e('Label2_1').textContent].filter((t, i) => shown(`Label2_${i}`)),
      caption: e('Command4').textContent,
      place: [e('Command1').offsetLeft, e('Command1').offsetTop, e('Command1').offsetWidth, e('Command1').offsetHeight],
      panel: [e('Picture1').clientWidth, e('Picture1').clientHeight],
      colour: getComputedStyle(e('Command6')).backgroundColor,
    };
  });
  assert.deepEqual(start, {
    title: '【 カズミル 】  by q.Vorrel',
    speed: true, grade: true, answers: true, silent: false, count: 'すべて',
    disabled: ['Command1', 'Command3', 'Command4'],
    hidden: ['Label6', 'Label7', 'Command5_0', 'Command5_1'],
    greetings: ['さあ! 学習を始めよう!', ' 問題ファイルを読み込んで「スタート」だ！'],
    caption: ' ランダム',
    place: [24, 528, 145, 65],
    panel: [977, 441],
    colour: 'rgb(128, 255, 128)',
  });
  // Nothing on the panel but its colour.
  assert.equal((await panelInk()).dark, 0);
});

test('a grade lists its bundled files and a chosen file shows its title pair', async () => {
  // The site's index names every sample of examples/ in its grade folder.
  const bundled = {};
  for (const { folder, name } of await bundledSamples()) (bundled[folder] ??= []).push(name);
  const folders = await session.page.evaluate(() => globalThis.kazumiru.folders);
  assert.deepEqual(folders, bundled);
  assert.deepEqual(Object.keys(folders).sort(), ['中１', '中２', '中３', '小学', '発展'].sort());
  assert.deepEqual(await fileList(), folders['中１']);
  await session.page.click('#Option2_0');
  assert.deepEqual(await fileList(), folders['小学']);

  await session.page.select('#File1', folders['小学'][0]);
  await session.page.evaluate(() => globalThis.kazumiru.state.loading);
  const ink = await panelInk();
  assert.ok(ink.dark > 2000, `${ink.dark} dark pixels on the panel`);
  assert.deepEqual([ink.width, ink.height], [977, 441]);
  const greetingsShown = await session.page.$$eval('#Label2_0, #Label2_1', (ls) => ls.filter((l) => !l.closest('[hidden]')).length);
  assert.equal(greetingsShown, 0);
  const loaded = await session.page.evaluate(() => globalThis.kazumiru.state.loaded.lines.slice(0, 2));
  assert.deepEqual(loaded, ['小学６年　分数の計算', '分数の四則計算']);
});

test('loading with no file chosen says so, as the desktop does', async () => {
  await session.page.evaluate(() => { document.getElementById('File1').value = ''; });
  await session.page.click('#Command6');
  await session.page.evaluate(() => globalThis.kazumiru.state.loading);
  const message = await session.page.evaluate(() => ({
    open: document.getElementById('message').open,
    title: document.getElementById('message-title').textContent,
    text: document.getElementById('message-text').textContent,
  }));
  assert.deepEqual(message, { open: true, title: 'エラー', text: '問題ファイルを選んでください。' });
  await session.page.click('#message-ok');
  assert.equal(await session.page.$eval('#message', (d) => d.open), false);
  assert.equal((await panelInk()).dark, 0, 'the greetings again, the panel cleared');
});

test('on a high-density screen the panel has the device pixels', async () => {
  const page = await session.browser.newPage();
  await page.setViewport({ width: 1009, height: 602, deviceScaleFactor: 2 });
  await openSite(page, session.url);
  await page.select('#File1', (await page.evaluate(() => globalThis.kazumiru.folders['中１']))[0]);
  await page.evaluate(() => globalThis.kazumiru.state.loading);
  const size = await page.$eval('#Picture1', (c) => [c.width, c.height, c.clientWidth]);
  assert.deepEqual(size, [1954, 882, 977]);
  await page.close();
});

// Last: what the whole session asked for and said.
test('no console error and no request to another origin all along', async () => {
  const origin = new URL(session.url).origin;
  assert.ok(session.requests.length > 5);
  assert.deepEqual(session.requests.filter((r) => new URL(r).origin !== origin && !r.startsWith('data:')), []);
  assert.deepEqual(session.errors, []);
});
