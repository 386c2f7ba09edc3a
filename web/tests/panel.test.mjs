// The panel the page draws against the desktop renderer's image of the same pair
// (kazumiru-check --png): where the ink lies, row by row and column by column, within a pixel
// or two, at the device pixel ratios of an ordinary screen and a high-density one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { openPage, openSite, sourceDir } from './browser.mjs';
import { loadedLines, missing, nativePngs, workDir } from './native.mjs';
import { assertSameRuns, desktopProfile, pageProfile } from './ink.mjs';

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

for (const { file, pairs } of cases) {
  test(`the panel of ${file} as the desktop draws it`, { skip: missing ?? false }, async () => {
    const source = path.join(sourceDir, 'examples', file);
    const dir = await nativePngs(source, await workDir(`panel-${pairs.join('-')}-${path.basename(file, '.txt')}`));
    const { lines } = await loadedLines(source);
    for (const pair of pairs) {
      const desktop = await desktopProfile(blank, path.join(dir, `${String(pair).padStart(3, '0')}.png`));
      for (const ratio of [1, 2]) {
        const drawn = await pageProfile(session.page, lines, pair, 977, 441, ratio);
        assert.ok(drawn, `${file}: no pair ${pair}`);
        const what = `${file} pair ${pair} at ratio ${ratio}`;
        assertSameRuns(`${what}, rows`, drawn.rows, desktop.rows, 2);
        assertSameRuns(`${what}, columns`, drawn.columns, desktop.columns, 2);
      }
    }
  });
}
