// The page's typesetters against the desktop's: every pair of every bundled sample, of the dump
// fixtures and of the typesetter table, typeset by the page's module, dumps as
// kazumiru-check --dump dumps it. The bundled samples as the page reads them from the site
// load the lines the desktop's load keeps.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { openPage, openSite, sourceDir } from './browser.mjs';
import { bundledSamples, loadedLines, missing, nativeDump, tableFiles, workDir } from './native.mjs';

let session;
before(async () => {
  if (missing) return;
  session = await openPage();
  await openSite(session.page, session.url);
});
after(async () => session?.close());

function firstDifference(page, desktop) {
  const a = page.split('\n');
  const b = desktop.split('\n');
  const i = a.findIndex((line, n) => line !== b[n]);
  const at = i < 0 ? a.length : i;
  return `line ${at + 1}:\n  page:    ${a[at]}\n  desktop: ${b[at]}`;
}

async function assertSameDump(file) {
  const { name, lines } = await loadedLines(file);
  const desktop = await nativeDump(file);
  assert.ok(desktop.length > 0, `${file}: kazumiru-check dumped nothing`);
  const page = await session.page.evaluate((name, lines) => globalThis.kazumiru.core.dump(name, lines),
                                           name, lines);
  assert.ok(page === desktop, `${file}: ${firstDifference(page, desktop)}`);
  return desktop.split('\n').length - 1;
}

test('every bundled sample and dump fixture typesets as the desktop does', { skip: missing ?? false }, async () => {
  const fixtures = path.join(sourceDir, 'tests', 'data', 'check');
  const files = [
    ...(await bundledSamples()).map((s) => s.file),
    ...(await readdir(fixtures)).filter((n) => /^dump_.*\.txt$/.test(n)).sort().map((n) => path.join(fixtures, n)),
  ];
  assert.ok(files.length >= 12, `only ${files.length} files`);
  for (const file of files) await assertSameDump(file);
});

test('every pair of the typesetter table typesets as the desktop does', {
  skip: missing ?? (process.env.KAZUMIRU_TABLE_PAIRS ? false : 'needs KAZUMIRU_TABLE_PAIRS'),
}, async () => {
  const files = await tableFiles(await workDir('dump-table'));
  assert.ok(files.length > 0, 'no pairs in the typesetter table');
  let pairs = 0;
  for (const file of files) pairs += await assertSameDump(file);
  assert.ok(pairs >= 100, `only ${pairs} pairs dumped`);
});

test('the page reads each bundled sample from the site into the lines the desktop loads', { skip: missing ?? false }, async () => {
  for (const { folder, name, file } of await bundledSamples()) {
    const { lines } = await loadedLines(file);
    const read = await session.page.evaluate(async (folder, name) => {
      const { readLines } = globalThis.kazumiru;
      const bytes = await fetch(`examples/${encodeURIComponent(folder)}/${encodeURIComponent(name)}`);
      return readLines(new Uint8Array(await bytes.arrayBuffer()));
    }, folder, name);
    assert.deepEqual(read, lines, `${folder}/${name}`);
  }
});
