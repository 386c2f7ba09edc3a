// The page in class: large type measured from the panel's ink, the control strips hidden in
// full screen (the panel over the whole page, the strips out of reach of Tab, the keys and a
// click still driving the run, a move to the bottom edge bringing them back), and the
// release's label clear of every control at every size of the window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';
import { openPage, ticked } from './browser.mjs';

let session;
let page;
before(async () => {
  session = await openPage();
  page = session.page;
});
after(async () => session?.close());

const quiet = () => page.evaluate(() => globalThis.kazumiru.bridge.whenQuiet());
const shown = () => page.evaluate(() => globalThis.kazumiru.bridge.shown());
const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const press = async (key) => {
  await page.keyboard.press(key);
  await quiet();
  await frames();
};

// Our own small set: a long sum, a fraction, a root over a fraction, exponents, a
// one-character answer.
const largeSet = ['大きく表示', '分数と根号',
  '12345+6789', '19134',
  '[1/2]+[1/3]', '[5/6]',
  'r[1/2]', '[r2:/2]',
  'x^2+y^2', '(x+y)^2',
  '1+1', '2'];

async function fresh(viewport) {
  await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
  await page.goto(`${session.url}?simulated-time`);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', { timeout: 20000 });
}

// The set dropped on the panel, as a teacher drops a file.
async function dropSet(lines) {
  await page.evaluate(async (text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new TextEncoder().encode(text)], '大きく表示.txt'));
    document.getElementById('Picture1').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    await globalThis.kazumiru.state.loading;
  }, `${lines.join('\r\n')}\r\n`);
  await page.focus('#Picture1');
}

// The panel canvas's ink: black (the question, the header) and blue (the answer), as boxes in
// canvas pixels; the black box only below `below`.
const panelInk = (below = 0) => page.evaluate((below) => {
  const canvas = document.getElementById('Picture1');
  const { width, height } = canvas;
  const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const box = () => ({ left: Infinity, right: -Infinity, top: Infinity, bottom: -Infinity });
  const black = box();
  const blue = box();
  const grow = (b, x, y) => {
    b.left = Math.min(b.left, x); b.right = Math.max(b.right, x);
    b.top = Math.min(b.top, y); b.bottom = Math.max(b.bottom, y);
  };
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      if (b > 160 && r < 90 && g < 90) grow(blue, x, y);
      else if (r < 110 && g < 110 && b < 110 && y >= below) grow(black, x, y);
    }
  }
  return { width, height, black, blue };
}, below);

const toggleLarge = async () => {
  await page.evaluate(() => document.getElementById('largeTypeAction').click());
  await quiet();
  await frames();
};

test('large type grows every problem to the panel, question above answer, a short answer kept a line', async () => {
  for (const viewport of [{ width: 1920, height: 1080 }, { width: 1009, height: 602 }]) {
    await fresh(viewport);
    await dropSet(largeSet);
    await page.click('#manualButton');
    await quiet();
    const sizes = `${viewport.width}x${viewport.height}`;
    for (let problem = 1; problem <= 5; ++problem) {
      await press('ArrowRight'); // the answer of problem n
      assert.equal((await shown()).answer, true);
      const usual = await panelInk(88);
      await toggleLarge();
      const large = await panelInk(88);
      const all = await panelInk();
      await toggleLarge();
      const at = `${sizes}, problem ${problem}: ${JSON.stringify(large)}`;
      // Question and answer never meet, and both are whole on the panel.
      assert.ok(all.black.bottom < large.blue.top, at);
      assert.ok(large.blue.bottom < large.height - 1 && large.black.right < large.width - 1, at);
      assert.ok(large.blue.right < large.width - 1, at);
      // Never smaller than the usual fit; on a projector's panel, larger.
      const grown = (large.blue.bottom - large.blue.top) / (usual.blue.bottom - usual.blue.top);
      assert.ok(grown > (viewport.width === 1920 ? 1.2 : 0.99), `${at}: the answer grew ${grown}`);
      if (problem === 1 && viewport.width === 1920) {
        // Ten columns fill most of the panel's width.
        const width = large.black.right - large.black.left;
        assert.ok(width > 0.8 * large.width, `${at}: ${width} of ${large.width}`);
        assert.ok(width > 1.3 * (usual.black.right - usual.black.left), at);
      }
      if (problem === 5) {
        // One character stays a line of type, not the whole screen.
        assert.ok(large.blue.bottom - large.blue.top < large.height / 5, at);
      }
      if (problem < 5) await press('ArrowRight');
    }
    // The menu shows the entry ticked while it is on.
    await toggleLarge();
    assert.equal(await ticked(page, 'largeTypeAction'), true);
    await toggleLarge();
    assert.equal(await ticked(page, 'largeTypeAction'), false);
  }
});

// Every control of the window but the panel, as the page lays it out.
const stripState = () => page.evaluate(() => {
  const root = document.getElementById('Form1');
  const panel = document.getElementById('Picture1').parentElement;
  const box = panel.getBoundingClientRect();
  return {
    hidden: root.classList.contains('stripsHidden'),
    panel: [box.left, box.top, box.width, box.height].map(Math.round),
    viewport: [document.documentElement.clientWidth, innerHeight],
    inert: [...root.children].filter((c) => c !== panel).every((c) => c.inert),
    reachable: [...root.children].filter((c) => c !== panel && !c.inert).length,
  };
});

// The colour of a screenshot's pixel, in page pixels (a 1 x 1 PNG: one filtered row, which
// no filter changes with nothing before it).
async function pixel(x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  return [...inflateSync(Buffer.concat(chunks)).subarray(1, 4)];
}

// The greetings' centres as parts of the panel's width and height.
const greetingPlaces = () => page.evaluate(() => {
  const panel = document.getElementById('Picture1').getBoundingClientRect();
  return ['Label2_0', 'Label2_1'].map((name) => {
    const r = document.getElementById(name).getBoundingClientRect();
    return [(r.left + r.width / 2 - panel.left) / panel.width, (r.top + r.height / 2 - panel.top) / panel.height];
  });
});

test('hidden strips leave the panel the whole screen, out of Tab reach, with keys and clicks still driving the run', async () => {
  await fresh({ width: 1280, height: 720 });
  // The greetings stand where they stood on the smaller panel.
  await page.focus('#Picture1');
  await press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  const laid = await greetingPlaces();
  await press('h');
  assert.equal((await stripState()).hidden, true);
  const spread = await greetingPlaces();
  for (const [i, [x, y]] of laid.entries()) {
    assert.ok(Math.abs(spread[i][0] - x) < 0.01 && Math.abs(spread[i][1] - y) < 0.01, JSON.stringify([laid, spread]));
  }
  await press('h');
  await press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.evaluate(async () => {
    document.getElementById('File1').value = '01_正負の数.txt';
    document.getElementById('Command6').click();
    await globalThis.kazumiru.state.loading;
  });
  await page.focus('#Picture1');
  // Not in full screen: H does nothing, the entry is off.
  await press('h');
  assert.equal((await stripState()).hidden, false);
  assert.equal(await page.$eval('#hideControlsAction', (b) => b.disabled), true);

  await press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await press('h');
  let s = await stripState();
  assert.equal(s.hidden, true);
  assert.deepEqual(s.panel, [0, 0, ...s.viewport]);
  assert.equal(s.inert, true);
  assert.equal(await ticked(page, 'hideControlsAction'), true);
  // The panel's yellow to the screen's corners, where the strips and the file list were.
  assert.deepEqual(await pixel(s.viewport[0] - 3, s.viewport[1] - 3), [255, 255, 128]);
  assert.deepEqual(await pixel(40, s.viewport[1] - 30), [255, 255, 128]);
  // Tab finds nothing under the panel.
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const a = document.activeElement;
      return a && a.closest('#Form1') && a.id !== 'Picture1' ? a.id : null;
    });
    assert.equal(focused, null);
  }
  await page.focus('#Picture1');

  // The keys: F5 starts, Space pauses and resumes; End ends.
  await press('F5');
  assert.equal((await shown()).depth, 1);
  await press(' ');
  assert.equal((await shown()).paused, true);
  await press(' ');
  assert.equal((await shown()).paused, false);
  await press('End');
  assert.equal((await shown()).depth, 0);
  // A manual run from the keys (M), and a click on the panel is "next".
  await press('m');
  assert.equal((await shown()).questionNo, 1);
  await page.mouse.click(600, 300);
  await quiet();
  assert.equal((await shown()).answer, true);
  await page.mouse.click(600, 300);
  await quiet();
  assert.equal((await shown()).questionNo, 2);
  assert.equal((await stripState()).hidden, true);

  // A move over the bottom edge brings the strips back, and the panel to its place.
  await page.mouse.move(600, s.viewport[1] - 2);
  await frames();
  s = await stripState();
  assert.equal(s.hidden, false);
  assert.equal(s.reachable > 10, true);
  assert.ok(s.panel[3] < s.viewport[1] - 80, String(s.panel));
  assert.equal(await ticked(page, 'hideControlsAction'), false);
  // H hides and shows; leaving full screen shows them too.
  await press('h');
  assert.equal((await stripState()).hidden, true);
  await press('h');
  assert.equal((await stripState()).hidden, false);
  await press('h');
  assert.equal((await stripState()).hidden, true);
  await press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await frames();
  s = await stripState();
  assert.equal(s.hidden, false);
  assert.equal(s.inert, false);
  assert.deepEqual(session.errors, []);
});

test('on a phone, where the whole window is scaled down, the hidden strips leave it the panel too', async () => {
  await fresh({ width: 740, height: 360 });
  await page.focus('#Picture1');
  await press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await press('h');
  const s = await stripState();
  assert.equal(s.hidden, true);
  for (const [i, v] of [0, 0, ...s.viewport].entries()) assert.ok(Math.abs(s.panel[i] - v) <= 1, JSON.stringify(s));
  assert.deepEqual(await pixel(s.viewport[0] - 3, s.viewport[1] - 3), [255, 255, 128]);
  await press('Escape');
});

// The label's box and every shown control's, in page pixels.
const labelAndControls = () => page.evaluate(() => {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { name: e.id || e.firstElementChild?.id || e.className, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const label = document.getElementById('version');
  const controls = [...document.getElementById('Form1').children]
    .filter((c) => c !== label && c.getClientRects().length > 0).map(box);
  return { label: box(label), text: label.textContent, controls };
});

test('the release label overlaps no control at any size of the window, paused or not', async () => {
  await fresh({ width: 1009, height: 602 });
  await page.waitForFunction(() => document.getElementById('version').textContent !== '', { timeout: 20000 });
  await page.evaluate(async () => {
    document.getElementById('File1').value = '01_正負の数.txt';
    document.getElementById('Command6').click();
    await globalThis.kazumiru.state.loading;
  });
  const overlaps = [];
  for (const paused of [false, true]) {
    if (paused) {
      await page.click('#Command1');
      await quiet();
      await page.click('#Command3');
      await quiet();
    }
    for (const width of [640, 800, 1009, 1024, 1280, 1366, 1600, 1920, 2560]) {
      for (const height of [400, 602, 720, 768, 900, 1080, 1440]) {
        await page.setViewport({ width, height, deviceScaleFactor: 1 });
        await frames();
        const { label, controls } = await labelAndControls();
        assert.ok(label.right > label.left && label.bottom > label.top);
        assert.ok(label.left >= 0 && label.top >= 0 && label.right <= width && label.bottom <= height,
                  `${width}x${height}: ${JSON.stringify(label)}`);
        for (const c of controls) {
          if (label.left < c.right && c.left < label.right && label.top < c.bottom && c.top < label.bottom)
            overlaps.push(`${width}x${height}${paused ? ' paused' : ''}: ${c.name}`);
        }
      }
    }
  }
  assert.deepEqual(overlaps, []);
});

test('the offline notice stays on the panel\'s corner, clear of every control, at any size', async () => {
  await fresh({ width: 1009, height: 602 });
  // As the page shows it offline for characters no slice it kept has.
  await page.evaluate(() => {
    const notice = document.getElementById('offlineNotice');
    notice.textContent = 'オフラインのため、次の文字は端末の書体で表示しています：鬱鬯';
    notice.hidden = false;
  });
  const faults = [];
  for (const [width, height] of [[640, 360], [800, 600], [1009, 602], [1366, 768], [1920, 1080], [2560, 1440]]) {
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await frames();
    const { notice, panel, controls } = await page.evaluate(() => {
      const box = (e) => {
        const r = e.getBoundingClientRect();
        return { name: e.id || e.firstElementChild?.id || e.className, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const panelOuter = document.getElementById('Picture1').parentElement;
      const notice = document.getElementById('offlineNotice');
      return {
        notice: box(notice),
        panel: box(document.getElementById('Picture1')),
        controls: [...document.getElementById('Form1').children]
          .filter((c) => c !== panelOuter && c.getClientRects().length > 0 && !c.contains(notice)).map(box),
      };
    });
    const within = notice.left >= panel.left - 0.5 && notice.right <= panel.right + 0.5
      && notice.top >= panel.top - 0.5 && notice.bottom <= panel.bottom + 0.5;
    if (!within) faults.push(`${width}x${height}: off the panel ${JSON.stringify({ notice, panel })}`);
    for (const c of controls) {
      if (notice.left < c.right && c.left < notice.right && notice.top < c.bottom && c.top < notice.bottom)
        faults.push(`${width}x${height}: over ${c.name}`);
    }
  }
  assert.deepEqual(faults, []);
});
