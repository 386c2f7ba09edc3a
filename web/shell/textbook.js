// The page's two textbook choices, as the desktop's panel menu has them: "教科書体で表示" sets the
// panel's two sides as a textbook (the core's textbook layout, in the panel's places and sizes),
// and "プリントの組み方" chooses how worksheets and keys are set (教科書体, the default, or パネル
// と同じ). The textbook's faces are the site's too (fonts/textbook.css), fetched only when a
// page is first set as a textbook: a first visit loads none of them. Once fetched, the service
// worker keeps them, and they draw offline.
//
//   const textbook = wireTextbook({ panel, lines })   lines(): the loaded set's lines
//   textbook.textbookShown() / setTextbookShown(on)    教科書体で表示
//   textbook.printStyle() / setPrintStyle(style)       'textbook' or 'panel' (PrintStyle)
//   textbook.onChange(callback)                        callback({ textbookShown, printStyle })
//                                                      after either changes
//   textbook.loadFaces(text)                           the faces' slices for the text (the
//                                                      panel's; loadTextbookFaces for a sheet's)
//   textbook.menuEntries                               the panel menu's entries for both
//                                                      (files.js: a choice printStyleMenu_0 / _1
//                                                      and a checkable textbookViewAction)

export const PrintStyle = { Textbook: 'textbook', Panel: 'panel' };

// The faces' style sheet, once for each page (the presenter's projector has its own); a failed
// one (offline before it was ever kept) is tried again next time.
const styleSheets = new WeakMap();
function loadStyleSheet(document) {
  if (styleSheets.has(document)) return styleSheets.get(document);
  const styleSheet = new Promise((resolve, reject) => {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'fonts/textbook.css';
    link.addEventListener('load', () => resolve(), { once: true });
    link.addEventListener('error', () => {
      link.remove();
      styleSheets.delete(document);
      reject(new Error('the textbook faces cannot be had'));
    }, { once: true });
    document.head.append(link);
  });
  styleSheets.set(document, styleSheet);
  return styleSheet;
}

let faceIndex = null;
function loadIndex() {
  faceIndex ??= fetch('fonts/textbook.json').then((r) => {
    if (!r.ok) throw new Error('no textbook face index');
    return r.json();
  }).catch((error) => {
    faceIndex = null;
    throw error;
  });
  return faceIndex;
}

// The faces' slices for the text, with the one Japanese face of the page (BIZ UDMincho; Klee One
// for a 小学 sheet). The mathematics face and the letters' italic are small and draw what the
// layout makes of the text (a minus for "-", a times sign…), so they are loaded whole. What
// cannot be had is no failure: the browser then draws in a face of the system's. Whether every
// face drew. doc: the page that draws with them (this one, or the presenter's projector).
export async function loadTextbookFaces(text, japanese = 'BIZ UDMincho', doc = document) {
  let index;
  try {
    [index] = await Promise.all([loadIndex(), loadStyleSheet(doc)]);
  } catch {
    return false;
  }
  // The small faces whole, the Japanese one for the text.
  const whole = (face) => face.slices.length <= 2;
  const loads = Object.entries(index.faces)
    .filter(([family, face]) => whole(face) || family === japanese)
    .map(([family, face]) => doc.fonts.load(`${face.style ?? ''} 32px "${family}"`,
      (whole(face) ? face.slices.map((s) => s.chars).join('') : text) || ' ')
      .then(() => true, () => false));
  return (await Promise.all(loads)).every(Boolean);
}

// panel: panel.js's Panel; lines(): the loaded set's lines.
export function wireTextbook({ panel, lines }) {
  const state = { textbookShown: false, printStyle: PrintStyle.Textbook };
  const listeners = [];
  const changed = () => {
    for (const listener of listeners) listener({ ...state });
  };
  const loadFaces = (text) => loadTextbookFaces(text);
  // A set loaded while the panel shows the textbook brings its characters' slices.
  panel.fontLoaders.push((text) => (state.textbookShown ? loadFaces(text) : null));

  async function setTextbookShown(on) {
    on = Boolean(on);
    if (on === state.textbookShown) return;
    state.textbookShown = on;
    // The faces first, so the panel does not show the system's for a moment.
    if (on) await loadFaces(lines().join(''));
    if (state.textbookShown !== on) return; // turned off again meanwhile
    panel.textbook = on;
    panel.forgetMetrics();
    changed();
    await panel.paintNow();
  }

  function setPrintStyle(style) {
    if (style !== PrintStyle.Textbook && style !== PrintStyle.Panel) return;
    if (style === state.printStyle) return;
    state.printStyle = style;
    changed();
  }

  // As the desktop's menu has them; both may be changed in the middle of a run.
  const styles = [PrintStyle.Textbook, PrintStyle.Panel];
  const menuEntries = [
    { id: 'printStyleMenu', caption: 'プリントの組み方',
      choices: { captions: ['教科書体', 'パネルと同じ'], chosen: () => styles.indexOf(state.printStyle),
                 choose: (i) => setPrintStyle(styles[i]) } },
    { id: 'textbookViewAction', caption: '教科書体で表示', checked: () => state.textbookShown,
      run: () => setTextbookShown(!state.textbookShown) },
  ];

  return {
    textbookShown: () => state.textbookShown,
    setTextbookShown,
    printStyle: () => state.printStyle,
    setPrintStyle,
    onChange(callback) { listeners.push(callback); },
    loadFaces,
    menuEntries,
  };
}
