// The display panel Picture1: a canvas the core draws on at the device's pixel ratio, drawn
// again when its size, the ratio or the page's fonts change.

export class Panel {
  // canvas: the <canvas id="Picture1">; core: core.js's module; design: its design.
  constructor(canvas, core, design) {
    this.canvas = canvas;
    this.core = core;
    this.families = Object.values(design.faces);
    const d = design.controls.find((c) => c.name === 'Picture1');
    this.background = `rgb(${d.background.join(', ')})`;
    this.scene = null;
    this.drawn = Promise.resolve();
    new ResizeObserver(() => this.redraw()).observe(canvas);
    this.watchRatio();
    // A web font that arrives after a paint changes what the text measures.
    document.fonts.addEventListener('loadingdone', () => {
      core.forgetMetrics();
      this.redraw();
    });
  }

  watchRatio() {
    const query = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
    query.addEventListener('change', () => {
      this.watchRatio();
      this.redraw();
    }, { once: true });
  }

  // What the panel shows: null for nothing but its colour, else
  // { lines, pair, question, answer, blue, number, total } as core.drawPair takes them.
  show(scene) {
    this.scene = scene;
    return this.redraw();
  }

  redraw() {
    this.drawn = this.paint();
    return this.drawn;
  }

  async paint() {
    const scene = this.scene;
    if (scene) {
      // The faces' web fonts for these lines first: a canvas draws with what it has.
      const text = scene.lines.slice(2 * scene.pair, 2 * scene.pair + 2).join('') || ' ';
      // Offline, a slice never kept fails to load: its characters come in a face of the system's.
      await Promise.all(this.families.map((f) => document.fonts.load(`64px ${f}`, text).catch(() => [])));
    }
    if (scene !== this.scene) return; // shown again meanwhile: that paint draws
    const ratio = devicePixelRatio || 1;
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    if (width <= 0 || height <= 0) return;
    this.canvas.width = Math.round(width * ratio);
    this.canvas.height = Math.round(height * ratio);
    const context = this.canvas.getContext('2d');
    // A file without the pair shows the panel's colour alone.
    if (!scene || !this.core.drawPair(context, scene.lines, scene.pair, { ...scene, width, height, ratio })) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.fillStyle = this.background;
      context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    }
  }
}
