// The page in class: the control strips hidden in full screen (操作ボタンを隠す, key H) and
// large type (大きく表示). The panel's places and type come from the core (kzFillPanel,
// kzSetLargeType); the page only moves the panel's element and keeps the strips out of reach.

// A mouse move this close to the panel's bottom edge brings the strips back, as on the desktop.
const showStripsEdge = 4;

const greetings = ['Label2_0', 'Label2_1']; // the labels on the panel

// root: Form1; element(name): a control by design name; bridge: drill.js's; layout: layout.js's;
// panel: panel.js's.
export function wireClassroom({ root, element, bridge, layout, panel }) {
  const panelOuter = element('Picture1').parentElement;
  const state = { hidden: false, large: false };
  const entry = (id) => document.getElementById(id);

  // Right after a layout pass: the panel over the whole page, the greetings where they stood
  // on the laid-out panel, relative to its size.
  function place() {
    if (!state.hidden) return;
    // In the window's own pixels, which a page below the design's minimum scales down.
    const width = Math.round(document.documentElement.clientWidth / layout.scale);
    const height = Math.round(window.innerHeight / layout.scale);
    const laid = [parseFloat(panelOuter.style.width), parseFloat(panelOuter.style.height)];
    Object.assign(panelOuter.style, { left: '0px', top: '0px', width: `${width}px`, height: `${height}px` });
    bridge.m._kzFillPanel(width, height);
    if (!(laid[0] > 0 && laid[1] > 0)) return;
    for (const name of greetings) {
      const g = element(name);
      const [x, y, w, h] = ['left', 'top', 'width', 'height'].map((p) => parseFloat(g.style[p]) || 0);
      g.style.left = `${(x + w / 2) * (width / laid[0]) - w / 2}px`;
      g.style.top = `${(y + h / 2) * (height / laid[1]) - h / 2}px`;
    }
  }

  function setHidden(hidden) {
    hidden = hidden && Boolean(document.fullscreenElement);
    if (hidden === state.hidden) return;
    state.hidden = hidden;
    root.classList.toggle('stripsHidden', hidden);
    for (const child of root.children) {
      if (child !== panelOuter) child.inert = hidden;
    }
    if (!hidden) bridge.m._kzFillPanel(0, 0);
    layout.run(); // the panel over the page, or back in its place
    if (hidden) element('Picture1').focus();
    panel.request();
  }

  layout.listeners.push(place);
  panelOuter.addEventListener('pointermove', (event) => {
    if (!state.hidden) return;
    const box = panelOuter.getBoundingClientRect();
    if (event.clientY >= box.bottom - showStripsEdge) setHidden(false);
  });
  // The entry is there to use in full screen only.
  const syncEntry = () => {
    if (entry('hideControlsAction')) entry('hideControlsAction').disabled = !document.fullscreenElement;
  };
  // Out of full screen the strips have their room again and come back.
  document.addEventListener('fullscreenchange', () => {
    syncEntry();
    if (!document.fullscreenElement) setHidden(false);
  });

  function toggleLargeType() {
    state.large = !state.large;
    bridge.m._kzSetLargeType(state.large ? 1 : 0);
    panel.request();
  }

  return {
    state,
    toggleHidden: () => setHidden(!state.hidden),
    setHidden,
    toggleLargeType,
    syncEntry, // once the panel's menu has the entries
    menuEntries: [
      { id: 'hideControlsAction', caption: '操作ボタンを隠す', checked: () => state.hidden,
        run: () => setHidden(!state.hidden) },
      { id: 'largeTypeAction', caption: '大きく表示', checked: () => state.large, run: toggleLargeType },
    ],
  };
}
