// The panel the page draws against the desktop renderer's image of the same pair
// (kazumiru-check --png): where the ink lies, row by row and column by column, within a pixel
// or two, at the device pixel ratios of an ordinary screen and a high-density one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { openPage, openSite, sourceDir } from './browser.mjs';
import { loadedLines, missing, nativePngs, workDir } from './native.mjs';

// Title pairs and problems with fractions, roots, exponents and the brush face's letters.
const cases = [
  { file: '中３/02_平方根.txt', pairs: [0, 1, 3, 6] },
  { file: '発展/02_根号と有理化.txt', pairs: [1, 2, 5] },
  { file: '小学/01_分数の計算.txt', pairs: [0, 2, 4] },
  { file: '中２/01_式の計算.txt', pairs: [1, 3] },
];

let session;
let blank;
before(async () => {
  if (missing) return;
  session = await openPage();
  await openSite(session.page, session.url);
  // The desktop's images are read on a page of no origin: the site's own policy keeps them out.
  blank = await session.browser.newPage();
});
after(async () => session?.close());

// Dark pixels (grey below half) of an image's data, as rows and columns of the panel, the
// pixels of a denser image counted in whole panel pixels.
function inkProfile({ width, height, data, ratio }) {
  const w = Math.floor(width / ratio);
  const h = Math.floor(height / ratio);
  const rows = new Array(h).fill(0);
  const columns = new Array(w).fill(0);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      let grey = 0;
      for (let dy = 0; dy < ratio; ++dy) {
        for (let dx = 0; dx < ratio; ++dx) {
          const i = 4 * ((y * ratio + dy) * width + x * ratio + dx);
          grey += 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
        }
      }
      if (grey / (ratio * ratio) < 128) {
        ++rows[y];
        ++columns[x];
      }
    }
  }
  return { rows, columns };
}

// Lines (runs of rows or columns with ink), with a run shorter than a pixel's wobble kept apart.
function runs(counts) {
  const found = [];
  let start = -1;
  counts.forEach((n, i) => {
    if (n > 0 && start < 0) start = i;
    if (n === 0 && start >= 0) {
      found.push([start, i - 1]);
      start = -1;
    }
  });
  if (start >= 0) found.push([start, counts.length - 1]);
  return found;
}

// Each run of ink in one profile has a run in the other whose ends lie within tolerance.
function assertSameRuns(what, page, desktop, tolerance) {
  const a = runs(page);
  const b = runs(desktop);
  const near = (r, s) => Math.abs(r[0] - s[0]) <= tolerance && Math.abs(r[1] - s[1]) <= tolerance;
  const unmatched = (xs, ys) => xs.filter((r) => !ys.some((s) => near(r, s)));
  assert.ok(a.length > 0, `${what}: the page drew no ink`);
  assert.deepEqual({ page: unmatched(a, b), desktop: unmatched(b, a) }, { page: [], desktop: [] },
                   `${what}: runs of ink the other lacks (page ${JSON.stringify(a)}, desktop ${JSON.stringify(b)})`);
  const total = (xs) => xs.reduce((s, n) => s + n, 0);
  const ratio = total(page) / total(desktop);
  assert.ok(ratio > 0.85 && ratio < 1.15, `${what}: ${total(page)} dark pixels on the page, ${total(desktop)} on the desktop`);
}

// The profile is taken in the browser: an image's pixels stay there.
function evaluateWith(page, fn, ...args) {
  return page.evaluate(`(${fn})(${inkProfile}, ...${JSON.stringify(args)})`);
}

async function desktopProfile(png) {
  const url = `data:image/png;base64,${(await readFile(png)).toString('base64')}`;
  return evaluateWith(blank, async (profile, source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    return profile({ width: image.width, height: image.height, data, ratio: 1 });
  }, url);
}

// The pair as --png shows it: the title pair black with the count, a problem blue with its
// number and the count.
async function pageProfile(lines, pair, width, height, ratio) {
  return evaluateWith(session.page, async (profile, lines, pair, width, height, ratio) => {
    const { core, panel } = globalThis.kazumiru;
    // As the panel paints: the faces' web font slices for the pair first.
    const text = lines.slice(2 * pair, 2 * pair + 2).join('') || ' ';
    await Promise.all(panel.families.map((f) => document.fonts.load(`64px ${f}`, text)));
    core.forgetMetrics();
    const canvas = document.createElement('canvas');
    canvas.width = width * ratio;
    canvas.height = height * ratio;
    const context = canvas.getContext('2d');
    const drawn = core.drawPair(context, lines, pair, {
      blue: pair > 0, number: pair > 0 ? pair : null, total: core.problemCount(lines),
      width, height, ratio });
    if (!drawn) return null;
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    return profile({ width: canvas.width, height: canvas.height, data, ratio });
  }, lines, pair, width, height, ratio);
}

for (const { file, pairs } of cases) {
  test(`the panel of ${file} as the desktop draws it`, { skip: missing ?? false }, async () => {
    const source = path.join(sourceDir, 'examples', file);
    const dir = await nativePngs(source, await workDir(`panel-${pairs.join('-')}-${path.basename(file, '.txt')}`));
    const { lines } = await loadedLines(source);
    for (const pair of pairs) {
      const desktop = await desktopProfile(path.join(dir, `${String(pair).padStart(3, '0')}.png`));
      for (const ratio of [1, 2]) {
        const drawn = await pageProfile(lines, pair, 977, 441, ratio);
        assert.ok(drawn, `${file}: no pair ${pair}`);
        const what = `${file} pair ${pair} at ratio ${ratio}`;
        assertSameRuns(`${what}, rows`, drawn.rows, desktop.rows, 2);
        assertSameRuns(`${what}, columns`, drawn.columns, desktop.columns, 2);
      }
    }
  });
}
