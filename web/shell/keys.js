// The keys of a presenter remote, as the desktop's window takes them: what each key stands for
// comes from the core's table (drill/presenter_keys.h), then the run's own use of it where the
// core's run has one, else a click on the control it stands for. F5 and F11 are the page's, not
// the browser's.
import { RunKey } from './drill.js';

// KeyboardEvent.key (letters in lower case) in the order of the core's PresenterKey.
const keyNames = ['F11', 'Escape', 'F5', ' ', 'b', '.', 'ArrowLeft', 'PageUp', 'ArrowRight',
  'PageDown', 'Enter', 'End', 'm', 'p', 'h'];
// The core's KeyAction, in its order.
const actions = [null, 'fullScreen', 'leaveFullScreen', 'start', 'pause', 'stepBack', 'stepOn',
  'startOnPanel', 'presenterView', 'hideControls'];

// { action, run } of a key for the bridge's run (drill.js's RunKey), or nulls for no key of
// the table.
export function keyMeaning(bridge, key, shift) {
  const index = keyNames.indexOf(key.length === 1 ? key.toLowerCase() : key);
  if (index < 0) return { action: null, run: null };
  const { action, run } = bridge.keyMeaning(index, shift);
  return { action: actions[action] ?? null, run };
}

const usable = (element) => !element.disabled && !element.closest('[hidden]');

// element(name): the control of that design name; bridge: drill.js's; toggleFullScreen(doc):
// full screen on or off for that document (the page's or the projector's); presenterView and
// hideControls: P and H. Returns { listen(doc, panel), forget(panel) }: another window's keys
// and a click on its panel (the projector's) taken as the page's own, and its panel let go.
export function wireKeys({ element, bridge, toggleFullScreen, presenterView = () => {},
  hideControls = () => {}, longPressed = () => false }) {
  const panel = element('Picture1');
  const panels = new Set([panel]);
  const countBox = element('Combo2');
  const click = (name) => element(name).click();

  // A key never starts a run inside a run.
  const start = (event) => {
    if (!event.repeat && usable(element('Command1')) && !bridge.running()) click('Command1');
  };

  // True when the key stood for something and was used.
  function useKey(event) {
    const { action, run } = keyMeaning(bridge, event.key, event.shiftKey);
    const doc = event.target.ownerDocument ?? event.target.document ?? document;
    switch (action) {
      case 'fullScreen':
        if (!event.repeat) toggleFullScreen(doc);
        return true;
      case 'leaveFullScreen':
        if (!doc.fullscreenElement) return false;
        doc.exitFullscreen().catch(() => {});
        return true;
      case 'start':
        start(event);
        return true;
      case 'presenterView':
        if (!event.repeat) presenterView();
        return true;
      case 'hideControls':
        if (!event.repeat) hideControls();
        return true;
      default:
        break;
    }
    // While the count box is being typed in, the keys its text needs are its own.
    if (event.target === countBox && event.key !== 'PageUp' && event.key !== 'PageDown') return false;
    if (run !== null && bridge.takes(run)) {
      if (!event.repeat) bridge.useKey(run); // held down, a key steps once
      return true;
    }
    const target = { pause: 'Command3', stepBack: 'Command5_0', stepOn: 'Command5_1' }[action];
    if (action === 'startOnPanel') {
      if (!panels.has(event.target)) return false;
      start(event);
      return true;
    }
    if (!target || !usable(element(target))) return false;
    // Taken here, so a focused button never sees the Space as a press of its own.
    if (!event.repeat) click(target);
    return true;
  }

  const keydown = (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (document.querySelector('dialog[open]')) return; // a message waits for its OK
    if (useKey(event)) event.preventDefault();
  };
  document.addEventListener('keydown', keydown, true);

  // A click on the panel, or on the greetings that lie on it, is "next" in a manual run; a
  // quick second click counts too. A finger steps when it lifts: held, it opens the panel's
  // menu instead (an iPad has no right click).
  const step = (event) => {
    if (bridge.takes(RunKey.Next)) {
      bridge.useKey(RunKey.Next);
      event.preventDefault();
    }
  };
  let touching = false;
  panel.parentElement.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    if (event.pointerType === 'touch') touching = true;
    else step(event);
  });
  panel.parentElement.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'touch' || !touching) return;
    touching = false;
    if (!longPressed()) step(event);
  });
  panel.parentElement.addEventListener('pointercancel', () => { touching = false; });

  return {
    // Another window's keys, and a click on its panel as "next", as the page's own.
    listen(doc, otherPanel) {
      panels.add(otherPanel);
      doc.addEventListener('keydown', keydown, true);
      otherPanel.addEventListener('pointerdown', (event) => {
        if (event.button === 0) step(event);
      });
    },
    forget(otherPanel) {
      panels.delete(otherPanel);
    },
  };
}
