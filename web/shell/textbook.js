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

export const PrintStyle = { Textbook: 'textbook', Panel: 'panel' };

const captions = {
  textbookViewAction: '教科書体で表示',
  printTextbookAction: 'プリントの組み方：教科書体',
  printPanelAction: 'プリントの組み方：パネルと同じ',
};
// A plain entry shows its state in its caption.
const marked = (caption, on) => (on ? `✓ ${caption}` : caption);

// The faces' style sheet, once; a failed one (offline before it was ever kept) is tried again
// next time.
let styleSheet = null;
function loadStyleSheet() {
  styleSheet ??= new Promise((resolve, reject) => {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'fonts/textbook.css';
    link.addEventListener('load', () => resolve(), { once: true });
    link.addEventListener('error', () => {
      link.remove();
      styleSheet = null;
      reject(new Error('the textbook faces cannot be had'));
    }, { once: true });
    document.head.append(link);
  });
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
// face drew.
export async function loadTextbookFaces(text, japanese = 'BIZ UDMincho') {
  let index;
  try {
    [index] = await Promise.all([loadIndex(), loadStyleSheet()]);
  } catch {
    return false;
  }
  // The small faces whole, the Japanese one for the text.
  const whole = (face) => face.slices.length <= 2;
  const loads = Object.entries(index.faces)
    .filter(([family, face]) => whole(face) || family === japanese)
    .map(([family, face]) => document.fonts.load(`${face.style ?? ''} 32px "${family}"`,
      (whole(face) ? face.slices.map((s) => s.chars).join('') : text) || ' ')
      .then(() => true, () => false));
  return (await Promise.all(loads)).every(Boolean);
}

// panel: panel.js's Panel; lines(): the loaded set's lines.
export function wireTextbook({ panel, lines }) {
  const state = { textbookShown: false, printStyle: PrintStyle.Textbook };
  const listeners = [];
  const changed = () => {
    showCaptions();
    for (const listener of listeners) listener({ ...state });
  };
  const showCaptions = () => {
    const on = {
      textbookViewAction: state.textbookShown,
      printTextbookAction: state.printStyle === PrintStyle.Textbook,
      printPanelAction: state.printStyle === PrintStyle.Panel,
    };
    for (const [id, caption] of Object.entries(captions)) {
      const entry = document.getElementById(id);
      if (entry) entry.textContent = marked(caption, on[id]);
    }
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

  // The class may be shown the textbook in the middle of a run, as on the desktop.
  const entry = (id, run) => ({ id, caption: captions[id], run, duringRuns: true });
  const menuEntries = [
    entry('printTextbookAction', () => setPrintStyle(PrintStyle.Textbook)),
    entry('printPanelAction', () => setPrintStyle(PrintStyle.Panel)),
    entry('textbookViewAction', () => setTextbookShown(!state.textbookShown)),
  ];

  return {
    textbookShown: () => state.textbookShown,
    setTextbookShown,
    printStyle: () => state.printStyle,
    setPrintStyle,
    onChange(callback) { listeners.push(callback); },
    loadFaces,
    menuEntries,
    // Once the menu is on the page: the entries show the choices.
    showCaptions,
  };
}
