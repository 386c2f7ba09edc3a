// The page's side of reading a teacher's file: each encoding the desktop reads, decoded in the
// browser to the very text the desktop's decoder gives. Which encoding a file is in is the
// core's rule; it asks these decoders whether the bytes decode strictly and for the text.
//
// Encodings go by the names the desktop shows: "CP932", "UTF-8", "UTF-8 (BOM)", "UTF-16LE",
// "UTF-16BE", "EUC-JP", "ISO-2022-JP". Bytes are a Uint8Array (or an ArrayBuffer).
//
//   strict(bytes, encoding)  the text, or null when any sequence is invalid in the encoding
//   decode(bytes, encoding)  {text, replaced}: each invalid sequence became U+FFFD, as the
//                            desktop replaces them; replaced counts them
//   byteOrderMark(bytes)     the encoding a byte-order mark names, or null
//
// A byte-order mark of the encoding asked for is dropped from the text, line ends are kept.

export const encodings = ['CP932', 'UTF-8', 'UTF-8 (BOM)', 'UTF-16LE', 'UTF-16BE', 'EUC-JP',
  'ISO-2022-JP'];

const replacement = '\uFFFD';

function asBytes(bytes) {
  return bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
}

export function byteOrderMark(bytes) {
  const b = asBytes(bytes);
  if (b.length >= 3 && b[0] === 0xEF && b[1] === 0xBB && b[2] === 0xBF) return 'UTF-8 (BOM)';
  if (b.length >= 2 && b[0] === 0xFF && b[1] === 0xFE) return 'UTF-16LE';
  if (b.length >= 2 && b[0] === 0xFE && b[1] === 0xFF) return 'UTF-16BE';
  return null;
}

const markSize = { 'UTF-8 (BOM)': 3, 'UTF-16LE': 2, 'UTF-16BE': 2 };

// Code page 932 as the desktop reads it: the browser's Shift_JIS table agrees with the
// desktop's on every valid pair, but reads 0x80 as U+0080 where the desktop has no character,
// and swallows a non-ASCII byte after a lead byte where the desktop replaces only the lead and
// reads the next byte afresh. So the bytes are cut at each sequence the desktop refuses, and
// the good runs between are decoded by the browser.
let cp932Pairs = null; // 1 where lead * 256 + trail is a character

function cp932Lead(b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

function cp932PairTable() {
  if (cp932Pairs) return cp932Pairs;
  const table = new Uint8Array(65536);
  const strictSjis = new TextDecoder('shift_jis', { fatal: true });
  const pair = new Uint8Array(2);
  for (let lead = 0x81; lead <= 0xFC; ++lead) {
    if (!cp932Lead(lead)) continue;
    for (let trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail === 0x7F) continue;
      pair[0] = lead;
      pair[1] = trail;
      try {
        if (strictSjis.decode(pair).length === 1) table[lead * 256 + trail] = 1;
      } catch {
        // no character: left 0
      }
    }
  }
  cp932Pairs = table;
  return table;
}

// Decodes the runs of good sequences in one call each; put() adds a piece of its own.
function runs(label, b) {
  const decoder = new TextDecoder(label);
  const parts = [];
  let start = 0;
  return {
    replaced: 0,
    put(at, piece, next) {
      if (at > start) parts.push(decoder.decode(b.subarray(start, at)));
      parts.push(piece);
      start = next;
    },
    refuse(at, next = at + 1) {
      this.put(at, replacement, next);
      ++this.replaced;
    },
    done() {
      if (b.length > start) parts.push(decoder.decode(b.subarray(start)));
      return { text: parts.join(''), replaced: this.replaced };
    },
  };
}

function decodeCp932(b) {
  const pairs = cp932PairTable();
  const out = runs('shift_jis', b);
  let i = 0;
  while (i < b.length) {
    const x = b[i];
    if (x < 0x80 || (x >= 0xA1 && x <= 0xDF)) {
      ++i;
    } else if (cp932Lead(x) && i + 1 < b.length && pairs[x * 256 + b[i + 1]]) {
      i += 2;
    } else {
      // 0x80, 0xA0, 0xFD-0xFF, a lead byte whose pair is no character, or a lead byte at the
      // end: one replacement for the one byte; the byte after it starts the next sequence.
      out.refuse(i);
      ++i;
    }
  }
  return out.done();
}

// EUC-JP as the desktop reads it: the browser's table is the desktop's for JIS X 0208 and
// JIS X 0212, but for six characters the desktop maps to the older code points (〜 U+301C where
// the browser gives ～ U+FF5E …), and the browser also accepts the NEC row 13 and the IBM rows
// F9–FC that the desktop refuses, and refuses the single bytes 0x80–0x8D and 0x90–0x9F that the
// desktop reads as the control codes U+0080–U+009F.
const eucOverrides = new Map([
  [0xA1C1, '\u301C'], [0xA1C2, '\u2016'], [0xA1DD, '\u2212'], [0xA1F1, '\u00A2'],
  [0xA1F2, '\u00A3'], [0xA2CC, '\u00AC'],
]);
let eucTables = null; // pairs: lead * 256 + trail is a JIS X 0208 character; triples: 0x8F …

function eucJpTables() {
  if (eucTables) return eucTables;
  const strictEuc = new TextDecoder('euc-jp', { fatal: true });
  const pairs = new Uint8Array(65536);
  const triples = new Uint8Array(65536);
  const seq = new Uint8Array(3);
  seq[0] = 0x8F;
  for (let a = 0xA1; a <= 0xFE; ++a) {
    for (let t = 0xA1; t <= 0xFE; ++t) {
      seq[1] = a;
      seq[2] = t;
      try {
        if (strictEuc.decode(seq).length === 1) triples[a * 256 + t] = 1;
      } catch { /* no character */ }
      if (a === 0xAD || (a >= 0xF9 && a <= 0xFC)) continue;
      try {
        if (strictEuc.decode(seq.subarray(1)).length === 1) pairs[a * 256 + t] = 1;
      } catch { /* no character */ }
    }
  }
  eucTables = { pairs, triples };
  return eucTables;
}

function decodeEucJp(b) {
  const { pairs, triples } = eucJpTables();
  const out = runs('euc-jp', b);
  let i = 0;
  while (i < b.length) {
    const x = b[i];
    if (x < 0x80) {
      ++i;
    } else if (x <= 0x8D || (x >= 0x90 && x <= 0x9F)) {
      out.put(i, String.fromCharCode(x), i + 1);
      ++i;
    } else if (x === 0x8E && i + 1 < b.length && b[i + 1] >= 0xA1 && b[i + 1] <= 0xDF) {
      i += 2;
    } else if (x === 0x8F && i + 2 < b.length && triples[b[i + 1] * 256 + b[i + 2]]) {
      i += 3;
    } else if (x === 0x8F && i + 2 >= b.length
      && (i + 1 === b.length || (b[i + 1] >= 0xA2 && b[i + 1] <= 0xED))) {
      // A JIS X 0212 sequence (rows 0xA2-0xED) cut off by the end: one replacement for the rest.
      out.refuse(i, b.length);
      break;
    } else if (x >= 0xA1 && i + 1 < b.length && pairs[x * 256 + b[i + 1]]) {
      const override = eucOverrides.get(x * 256 + b[i + 1]);
      if (override) out.put(i, override, i + 2);
      i += 2;
    } else {
      // As in code page 932: one replacement for the one byte, the next read afresh.
      out.refuse(i);
      ++i;
    }
  }
  return out.done();
}

// ISO-2022-JP as the desktop reads it: ESC ( B, ESC ( J, ESC $ @ and ESC $ B switch sets and
// any other ESC is the control code itself; in the two-byte set, control codes, the space and
// DEL stand for themselves and each pair is the JIS X 0208 character of EUC-JP's table above (the
// browser's decoder instead refuses line ends there and reads ESC ( I as half-width katakana).
// The text is rewritten as EUC-JP bytes and decoded by decodeEucJp, so both agree by
// construction; the Roman set's ¥ and ‾ and the replacements go in as pieces of their own.
function decodeIso2022Jp(b) {
  const { pairs } = eucJpTables();
  const parts = [];
  let replaced = 0;
  // The EUC-JP bytes so far, never longer than the input.
  const euc = new Uint8Array(b.length);
  let n = 0;
  const flush = () => {
    if (n) parts.push(decodeEucJp(euc.subarray(0, n)).text);
    n = 0;
  };
  const put = (piece) => {
    flush();
    parts.push(piece);
  };
  const refuse = () => { put(replacement); ++replaced; };
  let set = 'ascii';
  let i = 0;
  while (i < b.length) {
    const x = b[i];
    if (x === 0x1B) {
      const p = b[i + 1];
      if (i + 2 >= b.length) {
        refuse(); // fewer than an escape's three bytes left
        break;
      }
      const q = b[i + 2];
      const next = p === 0x28 && q === 0x42 ? 'ascii' : p === 0x28 && q === 0x4A ? 'roman'
        : p === 0x24 && (q === 0x40 || q === 0x42) ? 'jis' : null;
      if (next) {
        set = next;
        i += 3;
      } else {
        euc[n++] = x;
        ++i;
      }
    } else if (x >= 0x80) {
      refuse();
      ++i;
    } else if (set !== 'jis' || x <= 0x20 || x === 0x7F) {
      if (set === 'roman' && x === 0x5C) put('\u00A5');
      else if (set === 'roman' && x === 0x7E) put('\u203E');
      else euc[n++] = x;
      ++i;
    } else if (i + 1 >= b.length) {
      refuse(); // half a pair at the end
      break;
    } else if (pairs[(x | 0x80) * 256 + (b[i + 1] | 0x80)] && b[i + 1] >= 0x21 && b[i + 1] <= 0x7E) {
      euc[n++] = x | 0x80;
      euc[n++] = b[i + 1] | 0x80;
      i += 2;
    } else {
      refuse();
      ++i;
    }
  }
  flush();
  return { text: parts.join(''), replaced };
}

// The browser's decoders that replace invalid sequences as the desktop does.
function decodeUnicode(b, label) {
  const lenient = new TextDecoder(label, { ignoreBOM: true });
  const text = lenient.decode(b);
  let replaced = 0;
  // The input's own U+FFFD characters are not replacements: count those a strict decoder refuses.
  try {
    new TextDecoder(label, { fatal: true, ignoreBOM: true }).decode(b);
  } catch {
    replaced = countReplacements(b, label, text);
  }
  return { text, replaced };
}

function countReplacements(b, label, text) {
  // The U+FFFD the bytes themselves spell are counted off: only UTF-8 and UTF-16 come here,
  // where it has one spelling, which no broken sequence can swallow.
  let spelled = 0;
  if (label === 'utf-8') {
    for (let i = 0; i + 2 < b.length; ++i)
      if (b[i] === 0xEF && b[i + 1] === 0xBF && b[i + 2] === 0xBD) ++spelled;
  } else {
    const be = label === 'utf-16be';
    for (let i = 0; i + 1 < b.length; i += 2)
      if ((be ? b[i] : b[i + 1]) === 0xFF && (be ? b[i + 1] : b[i]) === 0xFD) ++spelled;
  }
  let all = 0;
  for (const c of text) if (c === replacement) ++all;
  return all - spelled;
}

const unicodeLabels = {
  'UTF-8': 'utf-8', 'UTF-8 (BOM)': 'utf-8', 'UTF-16LE': 'utf-16le', 'UTF-16BE': 'utf-16be',
};

function withoutMark(b, encoding) {
  const size = markSize[encoding] ?? 0;
  return size && byteOrderMark(b) === encoding ? b.subarray(size) : b;
}

export function decode(bytes, encoding) {
  const b = withoutMark(asBytes(bytes), encoding);
  if (encoding === 'CP932') return decodeCp932(b);
  if (encoding in unicodeLabels) return decodeUnicode(b, unicodeLabels[encoding]);
  if (encoding === 'EUC-JP') return decodeEucJp(b);
  if (encoding === 'ISO-2022-JP') return decodeIso2022Jp(b);
  throw new RangeError(`no such encoding: ${encoding}`);
}

export function strict(bytes, encoding) {
  const { text, replaced } = decode(bytes, encoding);
  return replaced === 0 ? text : null;
}
