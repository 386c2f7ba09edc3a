// The sliced web fonts as built: every face covers code page 932's characters, each character
// is in one slice only, the style sheet says so, each face's licence is beside it, and a
// browser drawing a problem loads only that problem's slices.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { staticServer, launchChromium, collectErrors } from './fixtures/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const fonts = path.join(process.env.KAZUMIRU_SITE ?? path.join(root, 'build/web'), 'fonts');
const index = JSON.parse(fs.readFileSync(path.join(fonts, 'fonts.json'), 'utf8'));
const css = fs.readFileSync(path.join(fonts, 'fonts.css'), 'utf8');
// A bundled file's text, UTF-8 or code page 932 (node's Shift_JIS is good enough for kanji).
const readSample = (file) => {
  const bytes = fs.readFileSync(file);
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('shift_jis').decode(bytes);
  }
};
const samples = fs.readdirSync(path.join(root, 'examples'), { recursive: true })
  .filter((f) => f.endsWith('.txt')).map((f) => path.join(root, 'examples', f));

let server;
let browser;
let page;
let errors;

before(async () => {
  server = staticServer({ '/': path.join(here, 'fixtures'), '/fonts/': fonts, '/shell/': path.join(root, 'web/shell') });
  await server.start();
  browser = await launchChromium();
  page = await browser.newPage();
  errors = collectErrors(page);
  await page.goto(`${server.url}fonts.html`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('each design face has its installed face, sliced without overlap, with its licence', () => {
  assert.deepEqual(index.families, {
    'ＭＳ 明朝': 'Ume Mincho', 'HG行書体': 'KouzanBrushFontGyousyo',
    'ＭＳ Ｐゴシック': 'Ume P Gothic', 'ＭＳ Ｐ明朝': 'Ume P Mincho',
  });
  const rules = [...css.matchAll(/font-family: "([^"]+)";\s*src: url\("([^"]+)"\) format\("woff2"\);\s*font-display: block;\s*unicode-range: ([^;]+);/g)];
  const ranges = (text) => text.split(', ').map((r) => r.slice(2).split('-').map((h) => parseInt(h, 16)));
  const within = (runs, c) => runs.some(([a, b = a]) => c.codePointAt(0) >= a && c.codePointAt(0) <= b);
  assert.deepEqual(rules.map((r) => [r[1], r[2]]),
    Object.entries(index.faces).flatMap(([family, face]) => face.slices.map((s) => [family, s.file])),
    'one rule per slice, in the index\'s order');
  for (const [family, face] of Object.entries(index.faces)) {
    const licence = fs.readFileSync(path.join(fonts, face.licence), 'utf8');
    assert.match(licence, /redistribute|再配布/, `${family}'s licence beside it`);
    const seen = new Set();
    const all = face.slices.map((s) => s.chars).join('');
    face.slices.forEach((slice, n) => {
      assert.equal(fs.statSync(path.join(fonts, slice.file)).size, slice.bytes);
      const runs = ranges(rules.find((r) => r[2] === slice.file)[3]);
      for (const c of slice.chars) {
        assert.ok(!seen.has(c), `${family}: ${c} in one slice only`);
        seen.add(c);
      }
      // The rule's range takes in its slice's characters and none of another slice's.
      const taken = [...all].filter((c) => within(runs, c)).join('');
      assert.equal(taken, [...all].filter((c) => slice.chars.includes(c)).join(''), `${family} slice ${n}`);
    });
    // ASCII and the kana lead, in the first slice.
    for (const c of ' 09AZaz~あんアンー、。（）＋－×÷＝') assert.ok(face.slices[0].chars.includes(c), `${family}: ${c} first`);
  }
});

test('every face draws the characters of code page 932 and of the bundled problems', async (t) => {
  const repertoire = await page.evaluate(async () => {
    const { strict } = await import('/shell/decode.js');
    const chars = [];
    for (let lead = 0x81; lead <= 0xEA; ++lead) {
      if (lead >= 0xA0 && lead < 0xE0) continue;
      for (let trail = 0x40; trail <= 0xFC; ++trail) {
        const text = strict(new Uint8Array([lead, trail]), 'CP932');
        if (text) chars.push(text);
      }
    }
    return chars;
  });
  assert.ok(repertoire.length > 6900, `${repertoire.length} characters`);
  const problems = new Set(samples.map(readSample).join('').replace(/[\r\n]/g, ''));
  for (const [family, face] of Object.entries(index.faces)) {
    const drawn = new Set(face.slices.flatMap((s) => [...s.chars]));
    const lacking = repertoire.filter((c) => !drawn.has(c));
    t.diagnostic(`${family} draws ${repertoire.length - lacking.length} of code page 932's ${repertoire.length} double-byte characters`);
    assert.deepEqual(lacking, [], `${family} draws JIS X 0208 and the NEC row 13`);
    const first = new Set(face.slices.slice(0, 3).flatMap((s) => [...s.chars]));
    assert.deepEqual([...problems].filter((c) => drawn.has(c) && !first.has(c)), [],
      `${family}: the bundled problems need only the first slices`);
  }
});

test('drawing a problem loads only its slices, and draws in the web face', async (t) => {
  const text = '(-3)+5 正負の数';
  server.requests.length = 0;
  const drawn = await page.evaluate(async (shown) => {
    await document.fonts.load('48px "Ume Mincho"', shown);
    const context = document.getElementById('c').getContext('2d');
    context.font = '48px "Ume Mincho"';
    return { width: context.measureText('(-3)+5').width, check: document.fonts.check('48px "Ume Mincho"', shown) };
  }, text);
  // The slot face's half-width characters are exactly half its em.
  assert.deepEqual(drawn, { width: 6 * 24, check: true });
  const wanted = new Set();
  for (const c of text) {
    const slice = index.faces['Ume Mincho'].slices.find((s) => s.chars.includes(c));
    if (slice) wanted.add(`/fonts/${slice.file}`);
  }
  assert.deepEqual(server.requests.filter((r) => r.endsWith('.woff2')).sort(), [...wanted].sort());
  assert.deepEqual(errors, []);

  // The sizes, for the record: whole faces, and what one bundled problem set needs.
  const set = readSample(samples[0]);
  for (const [family, face] of Object.entries(index.faces)) {
    const whole = face.slices.reduce((n, s) => n + s.bytes, 0);
    const used = face.slices.filter((s) => [...set].some((c) => s.chars.includes(c)));
    t.diagnostic(`${family}: ${face.slices.length} slices, ${(whole / 1e6).toFixed(2)} MB in all; `
      + `${path.basename(samples[0])} needs ${used.length} slices, ${(used.reduce((n, s) => n + s.bytes, 0) / 1e3).toFixed(0)} kB`);
  }
});
