// The window's places for the browser window's size, from the core's layout pass
// (layout/layout_pass.h) with the elements measured for it. Below the design's minimum (a
// phone in landscape) the page is laid out at the minimum and the whole of it scaled down, as
// the desktop's window can be dragged no smaller.

// A control's outer element as the pass asks after it, measured at its natural size.
function naturalSize(outer) {
  outer.style.width = '';
  outer.style.height = '';
  return [Math.ceil(outer.offsetWidth), Math.ceil(outer.offsetHeight)];
}

let measureContext = null;
function textWidth(text, element) {
  measureContext ??= document.createElement('canvas').getContext('2d');
  measureContext.font = getComputedStyle(element).font;
  return measureContext.measureText(text).width;
}

export class Layout {
  // root: Form1; controls: window.js's map; bridge: drill.js's.
  constructor(root, controls, bridge) {
    this.root = root;
    this.controls = controls;
    this.bridge = bridge;
    this.scale = 1;
    this.pending = false;
    this.listeners = [];
  }

  // What the pass asks (page_drill.cpp's ElementMeasurer).
  fittedSize(name) {
    const [w, h] = naturalSize(this.controls.get(name).outer);
    return (Math.min(w, 0x7fff) << 16) | Math.min(h, 0xffff);
  }

  narrowestWidth(name) {
    const { outer, element, design } = this.controls.get(name);
    if (design.kind === 'comboBox')
      return Math.ceil(textWidth(element.value, element) + 28); // the text and the list's arrow
    // A button's caption or a check box's mark and caption on one line.
    const width = outer.style.width;
    outer.style.width = 'max-content';
    const narrowest = Math.ceil(outer.offsetWidth);
    outer.style.width = width;
    return narrowest;
  }

  // Lays the page out now for the browser window's size.
  run() {
    const viewport = [document.documentElement.clientWidth, window.innerHeight];
    let laid = this.bridge.layout(viewport[0], viewport[1]);
    let size = viewport;
    this.scale = 1;
    if (Object.keys(laid.controls).length === 0) {
      // Too small: the minimum's layout, scaled to fit.
      size = laid.minimum.map((m, i) => Math.max(m, viewport[i]));
      laid = this.bridge.layout(size[0], size[1]);
      this.scale = Math.min(viewport[0] / size[0], viewport[1] / size[1]);
    }
    Object.assign(this.root.style, {
      width: `${size[0]}px`, height: `${size[1]}px`,
      transform: this.scale < 1 ? `scale(${this.scale})` : '', transformOrigin: '0 0',
      // Scaled, the design would still take its unscaled room and scroll: fixed, it takes none.
      position: this.scale < 1 ? 'fixed' : '', left: '0', top: '0',
    });
    for (const [name, [x, y, w, h, points]] of Object.entries(laid.controls)) {
      const { outer } = this.controls.get(name);
      if (points > 0) outer.style.fontSize = `${points / 1000}pt`;
      Object.assign(outer.style, { left: `${x}px`, top: `${y}px`, width: `${w}px`, height: `${h}px` });
    }
    for (const listener of this.listeners) listener();
  }

  // Once per frame, however many changes asked for it.
  request() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.run();
    });
  }

  watch() {
    window.addEventListener('resize', () => this.request());
    document.fonts.addEventListener('loadingdone', () => this.request());
  }
}
