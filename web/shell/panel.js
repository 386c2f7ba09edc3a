// The display panel Picture1: a canvas the core paints the run's scene on at the device's
// pixel ratio, painted again when the scene, its size, the ratio or the page's fonts change.

export class Panel {
  // canvas: the <canvas id="Picture1">; bridge: drill.js's; design: the module's design.
  constructor(canvas, bridge, design) {
    this.canvas = canvas;
    this.bridge = bridge;
    this.families = Object.values(design.faces);
    this.pending = false;
    this.drawn = Promise.resolve();
    // The two sides set as a textbook (教科書体で表示, textbook.js), and what loads its faces.
    this.textbook = false;
    this.fontLoaders = [];
    new ResizeObserver(() => this.request()).observe(canvas);
    this.watchRatio();
    // A web font that arrives after a paint changes what the text measures.
    document.fonts.addEventListener('loadingdone', () => {
      this.forgetMetrics();
      this.request();
    });
  }

  forgetMetrics() {
    this.bridge.m._kzForgetMetrics();
  }

  watchRatio() {
    const query = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
    query.addEventListener('change', () => {
      this.watchRatio();
      this.request();
    }, { once: true });
  }

  // The faces' web fonts for a set's lines, before its panel is painted: a canvas draws with
  // what it has.
  async fontsFor(lines) {
    const text = [...new Set(lines.join(''))].join('') || ' ';
    await Promise.all([
      ...this.families.map((f) => document.fonts.load(`64px ${f}`, text).catch(() => [])),
      ...this.fontLoaders.map((load) => load(text)),
    ]);
  }

  // Once per frame, however many changes the run made.
  request() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => {
      this.pending = false;
      this.paintNow();
    });
  }

  paintNow() {
    const ratio = devicePixelRatio || 1;
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    if (width > 0 && height > 0) {
      this.canvas.width = Math.round(width * ratio);
      this.canvas.height = Math.round(height * ratio);
      this.bridge.paintPanel(this.canvas.getContext('2d'), ratio, this.textbook);
    }
    this.drawn = Promise.resolve();
    return this.drawn;
  }
}
