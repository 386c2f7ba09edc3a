// 発表者ビュー in the browser: where the browser tells of a second screen (the Window Management
// API), a second window of this site on the screen the page is not on shows the panel alone, in
// full screen, for the class; the page becomes the teacher's view, with its controls, the
// problem on show with its answer, the next one, where the run stands and the wait's time left.
//
// The run stays in this page's module: the projector's window is a bare canvas (projector.html)
// that this page paints through, with the same core, the same scene and type, as its own panel.
// One run, one clock and no copy of the state to keep in step; a window of the same origin
// that this page opened can be drawn on directly.

const notOpened = '発表者ビューの画面を開けませんでした。\n\n'
  + 'このページにポップアップを開くことを許可してから、もう一度選んでください。';
const waitTickMs = 100; // the time left counts down in tenths of a second


// The screens where the page is and where the class looks, or null where the browser shows
// only one screen, has no Window Management API or is refused its permission.
async function presenterScreens() {
  if (typeof window.getScreenDetails !== 'function') return null;
  let details;
  try {
    details = await window.getScreenDetails();
  } catch {
    return null;
  }
  const screens = [...(details?.screens ?? [])];
  if (screens.length < 2) return null;
  const teacher = details.currentScreen ?? screens[0];
  const projector = screens.find((s) => s !== teacher && !(s.left === teacher.left && s.top === teacher.top));
  return projector ? { teacher, projector, details } : null;
}

// Paints on a canvas of any window at its device pixel ratio: paint(ratio, width, height).
function paintOn(bridge, canvas, paint) {
  const ratio = canvas.ownerDocument.defaultView?.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (width <= 0 || height <= 0) return 0;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  bridge.m.kzContext = canvas.getContext('2d');
  try {
    return paint(ratio, width, height);
  } finally {
    bridge.m.kzContext = null;
  }
}

function made(tag, attributes, children = []) {
  const e = document.createElement(tag);
  Object.assign(e, attributes);
  e.append(...children);
  return e;
}

// element(name): a control by design name; bridge: drill.js's; keys: keys.js's wireKeys;
// families: the faces' font families, captionFamily the captions'; message(title, text): the
// page's message dialog; panelTexts(): what the panel draws besides the set's lines (the end
// card); textbookShown(): whether the panel is set as a textbook, textbookFaces(text, doc) its
// faces' loads for a page.
export function wirePresenter({ element, bridge, keys, families, captionFamily, message,
  panelTexts = () => '', textbookShown = () => false, textbookFaces = async () => {} }) {
  const panelOuter = element('Picture1').parentElement;
  const state = { open: false, popup: null, canvas: null, screens: null, stopTick: null, forgetScreens: null,
    pending: false };

  // The teacher's notes, over the panel's place while the view is on.
  const current = made('canvas', { id: 'presenterCurrent' });
  const next = made('canvas', { id: 'presenterNext' });
  const position = made('span', { id: 'presenterPosition' });
  const wait = made('span', { id: 'presenterWait' });
  const resume = made('span', { id: 'presenterResume' });
  const close = made('button', { id: 'presenterClose', type: 'button', textContent: '発表者ビューを終わる' });
  const notes = made('section', { id: 'presenterNotes', hidden: true }, [
    made('div', { className: 'presenterPanels' }, [
      made('figure', {}, [made('figcaption', { id: 'presenterNowCaption', textContent: 'いまの問題と答え' }), current]),
      made('figure', {}, [made('figcaption', { id: 'presenterNextCaption', textContent: 'つぎの問題' }), next]),
    ]),
    made('div', { className: 'presenterStatus' }, [position, wait, resume, close]),
  ]);
  notes.setAttribute('aria-label', '発表者ビュー');
  notes.style.fontFamily = captionFamily;
  panelOuter.append(notes);
  // The teacher's notes are no panel to click through a manual run on.
  notes.addEventListener('pointerdown', (event) => event.stopPropagation());
  close.addEventListener('click', () => end());

  function texts() {
    const { position: p, wait: w } = JSON.parse(bridge.wide(bridge.m._kzPresenterNotes()));
    position.textContent = p;
    wait.textContent = w;
    const label = element('Label7');
    resume.textContent = label.closest('[hidden]') ? '' : label.textContent;
  }

  function paint() {
    if (!state.open) return;
    paintOn(bridge, current, (ratio, w, h) => bridge.m._kzPaintNote(0, ratio, w, h));
    paintOn(bridge, next, (ratio, w, h) => bridge.m._kzPaintNote(1, ratio, w, h));
    if (state.canvas) {
      const textbook = textbookShown() ? 1 : 0;
      paintOn(bridge, state.canvas, (ratio, w, h) => bridge.m._kzPaintProjector(ratio, w, h, textbook));
    }
    texts();
  }

  // Once per frame, however many changes the run made.
  function changed() {
    if (!state.open) return;
    // The texts at once, once the core's call that told of the change has returned.
    queueMicrotask(() => { if (state.open) texts(); });
    if (state.pending) return;
    state.pending = true;
    const run = () => {
      state.pending = false;
      paint();
    };
    // A teacher's page out of sight gets no frames, while the class still looks on.
    if (document.hidden) setTimeout(run, 0);
    else requestAnimationFrame(run);
  }

  // A frame asked for just before the page went out of sight would never come.
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden || !state.pending) return;
    state.pending = false;
    paint();
  });

  function tick() {
    if (!state.open) return;
    texts();
    state.stopTick = bridge.clock.after(waitTickMs, tick);
  }

  // The projector's faces for the loaded set's lines: its canvas draws with the fonts its own
  // document has.
  function projectorFonts() {
    const doc = state.popup?.document;
    if (!doc?.fonts) return;
    // The header's characters too: nothing else on that page asks for its face.
    const text = [...new Set(`${bridge.loaded().lines.join('')}No. 0123456789-全問手動${panelTexts()}`)].join('');
    const textbook = textbookShown() ? textbookFaces(text, doc).catch(() => {}) : null;
    Promise.all([...families.map((f) => doc.fonts.load(`64px ${f}`, text).catch(() => [])), textbook])
      .then(() => changed());
  }

  // Called by projector.html's script once its page is there.
  function attach(popup) {
    if (!state.open || popup !== state.popup) {
      popup.close();
      return;
    }
    const canvas = popup.document.getElementById('projectorPanel');
    state.canvas = canvas;
    keys.listen(popup.document, canvas);
    new popup.ResizeObserver(() => changed()).observe(canvas);
    popup.document.fonts.addEventListener('loadingdone', () => changed());
    popup.addEventListener('pagehide', () => { if (state.popup === popup) end(); });
    // Full screen where the browser lets a window go there by itself; else at its first click
    // or key.
    const whole = () => {
      if (!popup.document.fullscreenElement)
        popup.document.documentElement.requestFullscreen?.({ screen: state.screens.projector }).catch(() => {});
    };
    whole();
    popup.document.addEventListener('pointerdown', whole);
    popup.document.addEventListener('keydown', whole);
    canvas.focus();
    projectorFonts();
    changed();
  }

  async function start() {
    const screens = await presenterScreens();
    if (!screens) {
      message('カズミル', JSON.parse(bridge.wide(bridge.m._kzPresenterNotes())).noSecondScreen);
      return;
    }
    const { projector } = screens;
    const features = `popup,fullscreen,left=${projector.availLeft ?? projector.left},`
      + `top=${projector.availTop ?? projector.top},width=${projector.availWidth ?? projector.width},`
      + `height=${projector.availHeight ?? projector.height}`;
    const popup = window.open('projector.html', 'kazumiruProjector', features);
    if (!popup) {
      message('カズミル', notOpened);
      return;
    }
    Object.assign(state, { open: true, popup, screens, canvas: null });
    // A projector unplugged mid-lesson would leave its window over the teacher's screen: the
    // view ends with it.
    const unplugged = () => {
      if (state.popup === popup && (screens.details.screens?.length ?? 0) < 2) end();
    };
    screens.details.addEventListener?.('screenschange', unplugged);
    state.forgetScreens = () => screens.details.removeEventListener?.('screenschange', unplugged);
    notes.hidden = false;
    // A window closed from its frame may say nothing on its way.
    const watch = () => {
      if (state.popup !== popup) return;
      if (popup.closed) end();
      else setTimeout(watch, 500);
    };
    setTimeout(watch, 500);
    tick();
    changed();
  }

  function end() {
    if (!state.open) return;
    const { popup, canvas } = state;
    Object.assign(state, { open: false, popup: null, canvas: null, screens: null });
    state.stopTick?.();
    state.forgetScreens?.();
    if (canvas) keys.forget(canvas);
    notes.hidden = true;
    if (popup && !popup.closed) popup.close();
    element('Picture1').focus();
  }

  // The teacher's page closed or left: the class's window goes with it.
  window.addEventListener('pagehide', () => end());

  return {
    state,
    attach,
    changed,
    toggle: () => (state.open ? end() : start()),
    end,
    projectorFonts,
    menuEntries: [{ id: 'presenterAction', caption: '発表者ビュー', checked: () => state.open,
      run: () => (state.open ? end() : start()) }],
  };
}
