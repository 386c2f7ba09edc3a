// The page's side of the core's drill (web/core/page_drill.cpp): the acts the controls send it,
// the clock its waits sleep on, and what it asks of the page (Module.kzPage). The run itself,
// its waits, pauses, steps and nested runs, is the core's; this only carries events across.

// The acts, as page_drill.cpp numbers them.
export const Act = {
  StartUp: 1, RunSequential: 2, RunRandom: 3, RunManual: 4, EndRun: 5, PauseResume: 6,
  Step: 7, UseKey: 8, ChooseSpeed: 9, ChooseGrade: 10, LoadListed: 11, LoadPath: 12,
  ChooseAnswerTime: 13, ShowEndCard: 14,
};
// drill/drill_run.h's RunKey.
export const RunKey = { Next: 0, Back: 1, End: 2, Manual: 3, ManualRandom: 4 };
// drill/run_interfaces.h's Control, by the design names of the window's controls.
export const controlNames = ['Command1', 'Command3', 'Command4', 'Command5_0', 'Command5_1',
  'Command6', 'Label6', 'Label7', 'manualButton', 'endButton'];

// The browser's time, or, for the tests (the page opened with ?simulated-time), time that
// moves only when advance() moves it, so that no test sleeps through a run's waits.
class Clock {
  constructor(simulated) {
    this.simulated = simulated;
    this.simulatedNow = 0;
    this.pending = null; // { deadline, resolve, timer } of the wait asleep
    this.timers = []; // the page's own timers in simulated time: { at, run }
  }

  // Runs `run` after ms, in the browser's time or the simulated time advance() moves.
  after(ms, run) {
    if (!this.simulated) {
      const timer = setTimeout(run, ms);
      return () => clearTimeout(timer);
    }
    const entry = { at: this.simulatedNow + ms, run };
    this.timers.push(entry);
    return () => { this.timers = this.timers.filter((t) => t !== entry); };
  }

  // The page's timers due by now, in their order.
  runTimers() {
    for (;;) {
      const due = this.timers.filter((t) => t.at <= this.simulatedNow).sort((a, b) => a.at - b.at)[0];
      if (!due) return;
      this.timers = this.timers.filter((t) => t !== due);
      due.run();
    }
  }

  now() {
    return this.simulated ? this.simulatedNow : performance.now();
  }

  // Resolves at the deadline (-1: none) or at wakeUp(), whichever comes first.
  sleep(deadline) {
    return new Promise((resolve) => {
      const pending = { deadline, resolve, timer: null };
      if (deadline >= 0 && !this.simulated)
        pending.timer = setTimeout(() => this.wakeUp(), Math.max(0, deadline - this.now()));
      this.pending = pending;
    });
  }

  asleep() {
    return this.pending !== null;
  }

  wakeUp() {
    const pending = this.pending;
    if (!pending) return;
    this.pending = null;
    clearTimeout(pending.timer);
    pending.resolve();
  }
}

export class DrillBridge {
  // m: the page's module; page: { setEnabled, setVisible, resumeCaption, greetings,
  // panelChanged, message, checked, countText, beep, fittedSize, narrowestWidth, decode,
  // compose } as the view, the beeper and the codec the drill talks to.
  constructor(m, page, { simulatedTime = false } = {}) {
    this.m = m;
    this.clock = new Clock(simulatedTime);
    this.queue = [];
    this.current = null; // the act being taken: its text is asked for
    this.busy = false; // the core is taking acts (or asleep in a run's wait)
    this.woken = false;
    this.quietWaiters = [];
    const bridge = this;
    m.kzPage = {
      ...page,
      now: () => bridge.clock.now(),
      takeEvent: () => bridge.takeEvent(),
      eventText: () => bridge.receive(bridge.current?.text ?? ''),
      sleep: (deadline) => {
        const slept = bridge.clock.sleep(deadline);
        bridge.notifyQuiet();
        return slept;
      },
      wake: () => {
        bridge.woken = true;
        bridge.clock.wakeUp();
      },
      acted: () => {
        bridge.busy = false;
        bridge.notifyQuiet();
      },
      // The codec's answers and the count box's text are written into the core's room.
      decode: (bytes, encoding) => {
        const { text, replaced } = page.decode(bytes, encoding);
        bridge.receive(text, replaced);
      },
      compose: (text) => bridge.receive(text.normalize('NFC')),
      countText: () => bridge.receive(page.countText()),
    };
  }

  // Sends an act to the run: taken at once, or inside the wait the run is asleep in.
  act(code, arg = 0, text = '') {
    this.queue.push({ code, arg, text });
    if (this.clock.asleep()) {
      this.clock.wakeUp();
    } else if (!this.busy) {
      this.busy = true;
      this.m._kzRun();
    }
  }

  // The next act packed for the core (its code, arg << 8); -1 for a wake not yet seen by a
  // wait, 0 for nothing.
  takeEvent() {
    const next = this.queue.shift();
    if (next) {
      this.current = next;
      return next.code | (next.arg << 8);
    }
    if (this.woken) {
      this.woken = false;
      return -1;
    }
    return 0;
  }

  receive(text, count = 0) {
    const start = this.m._kzReceive(text.length, count) >> 1;
    const units = this.m.HEAPU16;
    for (let i = 0; i < text.length; ++i) units[start + i] = text.charCodeAt(i);
  }

  // Files bytes under the path the drill opens them by.
  putFile(path, bytes) {
    const at = this.m._kzFileBytes(bytes.length);
    this.m.HEAPU8.set(bytes, at);
    this.receive(path);
    this.m._kzPutFile();
  }

  // The core has taken every act sent and is idle or asleep in a wait.
  quiet() {
    return this.queue.length === 0 && (!this.busy || this.clock.asleep());
  }

  whenQuiet() {
    if (this.quiet()) return Promise.resolve();
    return new Promise((resolve) => this.quietWaiters.push(resolve));
  }

  notifyQuiet() {
    // After the current task: the core's call that said so returns first.
    queueMicrotask(() => {
      if (!this.quiet()) return;
      for (const resolve of this.quietWaiters.splice(0)) resolve();
    });
  }

  // Simulated time on by ms, through every deadline on the way, each wait's run going on
  // before the next deadline is reached.
  async advance(ms) {
    const clock = this.clock;
    const target = clock.simulatedNow + ms;
    await this.whenQuiet();
    while (clock.pending && clock.pending.deadline >= 0 && clock.pending.deadline <= target) {
      clock.simulatedNow = Math.max(clock.simulatedNow, clock.pending.deadline);
      clock.wakeUp();
      await new Promise((resolve) => setTimeout(resolve, 0));
      await this.whenQuiet();
    }
    clock.simulatedNow = target;
    clock.runTimers();
    await this.whenQuiet();
  }

  useKey(key) {
    this.act(Act.UseKey, key);
  }

  takes(key) {
    return this.m._kzTakes(key) === 1;
  }

  // The key table's meaning of a key (its index in drill/presenter_keys.h's PresenterKey):
  // { action: a KeyAction's index, run: a RunKey or null }.
  keyMeaning(key, shift) {
    const packed = this.m._kzKeyMeaning(key, shift ? 1 : 0);
    return { action: packed % 16, run: packed >= 16 ? (packed >> 4) - 1 : null };
  }

  running() {
    return this.m._kzRunning() > 0;
  }

  wide(units) {
    const at = this.m._kzWideAnswer();
    return new TextDecoder('utf-16le').decode(this.m.HEAPU8.subarray(at, at + 2 * units));
  }

  // What the run shows: { depth, paused, questionNo, random, grade, header, question, answer, blue,
  // slots: { name: text } }.
  shown() {
    return JSON.parse(this.wide(this.m._kzShown()));
  }

  // The loaded set: { file, lines }.
  loaded() {
    return JSON.parse(this.wide(this.m._kzLoadedLines()));
  }

  // The answer times' captions, the one a run starts with, and the question's time for each
  // speed option: { answerTimes, startAnswerTime, questionTimes }.
  choices() {
    return JSON.parse(this.wide(this.m._kzChoices()));
  }

  // The settings a stored text holds, read by the core as the desktop reads its file: damaged
  // or foreign text gives the defaults ({ damaged, rejected, grade, speed, … }).
  settingsOf(text) {
    this.receive(text);
    return JSON.parse(this.utf8(this.m._kzParseSettings()));
  }

  // The text the desktop's settings file would hold for these settings.
  settingsText(s) {
    ['count', 'folder', 'file'].forEach((key, which) => {
      this.receive(String(s[key] ?? ''));
      this.m._kzSettingText(which);
    });
    const int = (v) => (Number.isInteger(v) ? v : -1);
    return this.utf8(this.m._kzSettingsText(int(s.grade), int(s.speed), s.answers ? 1 : 0,
      s.quiet ? 1 : 0, int(s.answerTime), s.endCard ? 1 : 0, s.printsAsTextbook ? 1 : 0,
      s.textbookView ? 1 : 0));
  }

  utf8(size) {
    const at = this.m._kzSettingsOutput();
    return new TextDecoder('utf-8').decode(this.m.HEAPU8.subarray(at, at + size));
  }

  layout(width, height) {
    return JSON.parse(this.wide(this.m._kzLayout(width, height)));
  }

  // textbook: the two sides set as a textbook (教科書体で表示).
  paintPanel(context, ratio, textbook = false) {
    this.m.kzContext = context;
    try {
      this.m._kzPaintPanel(ratio, textbook ? 1 : 0);
    } finally {
      this.m.kzContext = null;
    }
  }
}
