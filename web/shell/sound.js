// The run's beep through Web Audio: the desktop's own sound, played on the page's audio
// context, which browsers start only on a user's gesture (resumeOnGesture, from スタート).
export class Beep {
  constructor(url = 'beep.wav') {
    this.url = url;
    this.context = null;
    this.buffer = null;
    this.count = 0; // beeps asked for, for the tests
  }

  // In a click's handler: the context made or resumed, the sound fetched once.
  resumeOnGesture() {
    if (!this.context) {
      const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
      if (!Context) return;
      this.context = new Context();
      fetch(this.url)
        .then((response) => response.arrayBuffer())
        .then((bytes) => this.context.decodeAudioData(bytes))
        .then((buffer) => { this.buffer = buffer; })
        .catch(() => { this.buffer = null; }); // a run goes on silent
    }
    if (this.context.state === 'suspended') this.context.resume().catch(() => {});
  }

  beep() {
    ++this.count;
    if (!this.context || !this.buffer || this.context.state !== 'running') return;
    const source = this.context.createBufferSource();
    source.buffer = this.buffer;
    source.connect(this.context.destination);
    source.start();
  }
}
