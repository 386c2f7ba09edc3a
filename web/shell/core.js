// The page's module (web/core, built from the same C++ core as the desktop): the window's
// design, the typesetters' dump, and the panel drawn on a canvas. Everything the page shows of
// a problem passes through here; the page itself typesets and measures nothing.
import kazumiruPage from './kazumiru_page.js';

const utf8 = new TextDecoder('utf-8');
const utf16 = new TextDecoder('utf-16le');

// Which sides and headers kzDrawPair draws (web/core/page_module.cpp).
const QUESTION = 1, ANSWER = 2, BLUE = 4, NUMBER = 8, COUNT = 16, TEXTBOOK = 32;

export async function loadCore() {
  const m = await kazumiruPage();

  // A prepared file: its name, then its lines as the load keeps them, each ended by a line feed.
  function prepare(name, lines) {
    const text = name + '\n' + lines.map((line) => line + '\n').join('');
    const start = m._kzText(text.length) >> 1;
    const units = m.HEAPU16; // read after the call: growing the memory replaces it
    for (let i = 0; i < text.length; ++i) units[start + i] = text.charCodeAt(i);
  }

  return {
    // The module itself, for the drill's bridge (drill.js).
    module: m,
    // The window's controls, the count box's list, the faces' CSS families, the design sizes.
    design() {
      const units = m._kzDesign();
      const at = m._kzWideOutput();
      return JSON.parse(utf16.decode(m.HEAPU8.subarray(at, at + 2 * units)));
    },
    // kazumiru-check --dump's lines for the file, one JSON object per pair.
    dump(name, lines) {
      prepare(name, lines);
      const size = m._kzDump();
      const at = m._kzOutput();
      return utf8.decode(m.HEAPU8.subarray(at, at + size));
    },
    // The problem count the load prints for a file of these lines.
    problemCount(lines) {
      prepare('', lines);
      return m._kzProblemCount();
    },
    // Draws pair `pair` of the lines on the canvas's 2D context, as a panel of width x height
    // CSS pixels shows it at the pixel ratio (the canvas holds width x height x ratio pixels).
    // sides: {question, answer}; blue: the answer in blue; number / total: the headers, or
    // null for none; textbook: the sides set as a textbook (教科書体で表示). False when the file
    // has no such pair.
    drawPair(context, lines, pair, { question = true, answer = true, blue = false, number = null,
                                     total = null, width, height, ratio = 1, textbook = false }) {
      prepare('', lines);
      const flags = (question ? QUESTION : 0) | (answer ? ANSWER : 0) | (blue ? BLUE : 0)
        | (number !== null ? NUMBER : 0) | (total !== null ? COUNT : 0) | (textbook ? TEXTBOOK : 0);
      m.kzContext = context;
      try {
        return m._kzDrawPair(pair, flags, number ?? 0, total ?? 0, width, height, ratio) === 1;
      } finally {
        m.kzContext = null;
      }
    },
    // After a web font arrives: text is measured again in it.
    forgetMetrics() {
      m._kzForgetMetrics();
    },
  };
}
