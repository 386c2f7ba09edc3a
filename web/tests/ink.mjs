// Where a drawing's ink lies, for comparing the page's canvas with the desktop renderer's images:
// dark pixels counted by rows and columns of the panel, and their runs.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';

// Dark pixels (grey below half) of an image's data, as rows and columns of the panel, the
// pixels of a denser image counted in whole panel pixels.
export function inkProfile({ width, height, data, ratio }) {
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
export function runs(counts) {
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
export function assertSameRuns(what, page, desktop, tolerance) {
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
export function evaluateWith(page, fn, ...args) {
  return page.evaluate(`(${fn})(${inkProfile}, ...${JSON.stringify(args)})`);
}

// blank: a page of no origin, where the site's own policy does not keep a data: image out.
export async function desktopProfile(blank, png) {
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

// The pair as --png shows it on the page: the title pair black with the count, a problem blue
// with its number and the count; textbook: its sides set as a textbook (--style textbook).
export async function pageProfile(page, lines, pair, width, height, ratio, { textbook = false } = {}) {
  return evaluateWith(page, async (profile, lines, pair, width, height, ratio, textbook) => {
    const { core, panel, textbook: choices } = globalThis.kazumiru;
    // As the panel paints: the faces' web font slices for the pair first.
    const text = lines.slice(2 * pair, 2 * pair + 2).join('') || ' ';
    await Promise.all(panel.families.map((f) => document.fonts.load(`64px ${f}`, text)));
    if (textbook) await choices.loadFaces(text);
    core.forgetMetrics();
    const canvas = document.createElement('canvas');
    canvas.width = width * ratio;
    canvas.height = height * ratio;
    const context = canvas.getContext('2d');
    const drawn = core.drawPair(context, lines, pair, {
      blue: pair > 0, number: pair > 0 ? pair : null, total: core.problemCount(lines),
      width, height, ratio, textbook });
    if (!drawn) return null;
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    return profile({ width: canvas.width, height: canvas.height, data, ratio });
  }, lines, pair, width, height, ratio, textbook);
}
