// The page's decoders in Chromium against the desktop's own decoder (desktop_decode, built from
// the desktop's sources): the same text and the same count of replaced sequences for every one-
// and two-byte code page 932 and EUC-JP sequence, every JIS X 0208 pair in ISO-2022-JP, and a
// table of the cases that matter in each encoding. Node's decoder is not the browser's (it
// swaps 0x1A, 0x1C and 0x7F in Shift_JIS), so nothing here decodes in node.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { staticServer, launchChromium, collectErrors } from './fixtures/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const desktop = process.env.KAZUMIRU_DESKTOP_DECODE
  ?? path.join(here, '../../build/ci/web/tests/desktop_decode');

const hex = (bytes) => bytes.map((b) => b.toString(16).padStart(2, '0')).join('');
const bytesOf = (s) => s.match(/../g)?.map((h) => parseInt(h, 16)) ?? [];

function desktopDecode(cases) {
  const input = cases.map(([encoding, bytes]) => `${encoding} ${hex(bytes)}`).join('\n') + '\n';
  const out = execFileSync(desktop, { input, maxBuffer: 1 << 28 }).toString().trim().split('\n');
  assert.equal(out.length, cases.length);
  return out.map((line) => {
    const [text, replaced] = JSON.parse(line);
    return { text, replaced };
  });
}

let server;
let browser;
let page;
let errors;

before(async () => {
  server = staticServer({ '/': path.join(here, 'fixtures'), '/shell/': path.join(here, '../shell') });
  await server.start();
  browser = await launchChromium();
  page = await browser.newPage();
  errors = collectErrors(page);
  await page.goto(`${server.url}decode.html`);
  await page.evaluate(async () => { window.decoder = await import('/shell/decode.js'); });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function pageDecode(cases) {
  return page.evaluate((list) => list.map(([encoding, bytes]) => {
    const b = new Uint8Array(bytes);
    const { text, replaced } = window.decoder.decode(b, encoding);
    return { text, replaced, strict: window.decoder.strict(b, encoding) };
  }), cases);
}

// Every case decoded both ways; failures name the bytes and both texts in code points.
async function expectDesktop(cases, label) {
  const expected = desktopDecode(cases);
  const actual = [];
  for (let i = 0; i < cases.length; i += 20000) actual.push(...await pageDecode(cases.slice(i, i + 20000)));
  const points = (t) => (t === null ? 'null' : [...t].map((c) => c.codePointAt(0).toString(16)).join(' '));
  const wrong = [];
  cases.forEach(([encoding, bytes, name], i) => {
    const want = expected[i];
    const got = actual[i];
    const strictWant = want.replaced === 0 ? want.text : null;
    if (got.text !== want.text || got.replaced !== want.replaced || got.strict !== strictWant) {
      wrong.push(`${name ?? ''} ${encoding} ${hex(bytes)}: desktop [${points(want.text)}] ×${want.replaced}, `
        + `page [${points(got.text)}] ×${got.replaced} strict [${points(got.strict)}]`);
    }
  });
  assert.deepEqual(wrong.slice(0, 20), [], `${label}: ${wrong.length} of ${cases.length} differ`);
}

test('code page 932: every one- and two-byte sequence reads as on the desktop', async () => {
  const cases = [];
  for (let a = 0; a < 256; ++a) {
    cases.push(['CP932', [a]]);
    for (let t = 0; t < 256; ++t) cases.push(['CP932', [a, t]]);
  }
  await expectDesktop(cases, 'CP932 pairs');
});

test('the cases that matter in each encoding read as on the desktop', async () => {
  const table = [
    ['CP932', '8160', 'wave dash'],
    ['CP932', '817c', 'minus sign'],
    ['CP932', '5c7e', 'backslash and tilde stay'],
    ['CP932', '1a1c7f', 'control codes in place'],
    ['CP932', '87408754879087fc', 'NEC row 13'],
    ['CP932', 'ed40eefcfa40fa55fc4b', 'IBM rows and the NEC-selected ones'],
    ['CP932', 'f040f9fc', 'user-defined area'],
    ['CP932', '80', '0x80'],
    ['CP932', '41804142', '0x80 between letters'],
    ['CP932', 'a0fdfeff', 'bytes that lead nothing'],
    ['CP932', '81208250', 'lead byte before an ASCII byte'],
    ['CP932', '81ff8250', 'lead byte before a byte no trail'],
    ['CP932', '85808250', 'unassigned pair with a non-ASCII trail'],
    ['CP932', '81818181', 'two pairs of the same bytes'],
    ['CP932', '82a081', 'lead byte cut off by the end'],
    ['CP932', '8181810d0a', 'lead byte before a line end'],
    ['UTF-8', 'e38182efbfbd41', 'a spelled U+FFFD is no replacement'],
    ['UTF-8', 'c0afe080afeda080f4908080', 'overlong forms, a surrogate, past U+10FFFF'],
    ['UTF-8', 'e381', 'sequence cut off by the end'],
    ['UTF-8 (BOM)', 'efbbbfe38182', 'byte-order mark dropped'],
    ['UTF-8 (BOM)', 'efbbbfefbbbf41', 'a second mark is text'],
    ['UTF-16LE', 'fffe4230ff0041', 'little-endian with its mark, odd byte at the end'],
    ['UTF-16BE', 'feff3042fffd', 'big-endian with its mark'],
    ['UTF-16LE', 'fffe3dd841003dd8', 'lone surrogates'],
    ['UTF-16BE', 'feffd83dde00', 'a surrogate pair'],
    ['EUC-JP', 'a4a2a1c1a1dda1f1a1f2a2cc', 'the six the browser maps elsewhere'],
    ['EUC-JP', '8eb18fb0a1', 'half-width katakana and JIS X 0212'],
    ['EUC-JP', 'ada1f9a1', 'NEC row 13 and the IBM rows are not EUC-JP'],
    ['EUC-JP', '808d90', 'single high bytes as control codes'],
    ['EUC-JP', '8e41a4', 'broken sequences'],
    ['ISO-2022-JP', '1b2442242221411b2842', 'kana and the wave dash'],
    ['ISO-2022-JP', '1b244224220a24221b2842', 'a line end inside the two-byte set'],
    ['ISO-2022-JP', '1b284a5c7e1b28425c7e', 'the Roman set'],
    ['ISO-2022-JP', '1b2849311b2842', 'half-width katakana escape'],
    ['ISO-2022-JP', '1b24422d211b2842', 'NEC row 13'],
    ['ISO-2022-JP', '1b244224', 'half a pair at the end'],
    ['ISO-2022-JP', '411b24', 'escape cut off by the end'],
    ['ISO-2022-JP', '41c1', 'eight-bit byte'],
  ].map(([encoding, bytes, name]) => [encoding, bytesOf(bytes), name]);
  await expectDesktop(table, 'table');
});

test('EUC-JP: every one-, two- and three-byte sequence reads as on the desktop', async () => {
  const cases = [];
  for (let a = 0x80; a < 256; ++a) {
    cases.push(['EUC-JP', [a]]);
    for (let t = 0; t < 256; ++t) cases.push(['EUC-JP', [a, t]]);
  }
  for (let a = 0xA1; a < 0xFF; ++a) for (let t = 0xA1; t < 0xFF; ++t) cases.push(['EUC-JP', [0x8F, a, t]]);
  await expectDesktop(cases, 'EUC-JP');
});

test('ISO-2022-JP: every pair of the two-byte set and every byte of the others', async () => {
  const cases = [];
  for (let a = 0x21; a < 0x7F; ++a) {
    for (let t = 0x21; t < 0x7F; ++t) cases.push(['ISO-2022-JP', [0x1B, 0x24, 0x42, a, t, 0x1B, 0x28, 0x42]]);
  }
  for (let a = 0; a < 256; ++a) {
    cases.push(['ISO-2022-JP', [a]]);
    cases.push(['ISO-2022-JP', [0x1B, 0x28, 0x4A, a, 0x1B, 0x28, 0x42]]);
    cases.push(['ISO-2022-JP', [0x1B, 0x24, 0x40, a, 0x21]]);
    cases.push(['ISO-2022-JP', [0x1B, a, 0x42, 0x41]]);
  }
  await expectDesktop(cases, 'ISO-2022-JP');
  assert.deepEqual(errors, []);
});
