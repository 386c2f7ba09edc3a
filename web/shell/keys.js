// The keys of a presenter remote, as the desktop's window takes them (app/presenter_keys.cpp):
// what each key stands for, then the run's own use of it where the core's run has one, else a
// click on the control it stands for. F5 and F11 are the page's, not the browser's.
import { RunKey } from './drill.js';

// key (KeyboardEvent.key, letters in lower case) → [action, run key, run key with Shift]
const keyTable = new Map([
  ['F11', ['fullScreen', null, null]],
  ['Escape', ['leaveFullScreen', null, null]],
  ['F5', ['start', null, null]],
  [' ', ['pause', null, null]],
  ['b', ['pause', null, null]],
  ['.', ['pause', null, null]],
  ['ArrowLeft', ['stepBack', RunKey.Back, RunKey.Back]],
  ['PageUp', ['stepBack', RunKey.Back, RunKey.Back]],
  ['ArrowRight', ['stepOn', RunKey.Next, RunKey.Next]],
  ['PageDown', ['stepOn', RunKey.Next, RunKey.Next]],
  ['Enter', ['startOnPanel', RunKey.Next, RunKey.Next]],
  ['End', [null, RunKey.End, RunKey.End]],
  ['m', [null, RunKey.Manual, RunKey.ManualRandom]],
]);

export function keyMeaning(key, shift) {
  const row = keyTable.get(key.length === 1 ? key.toLowerCase() : key);
  if (!row) return { action: null, run: null };
  return { action: row[0], run: shift ? row[2] : row[1] };
}

const usable = (element) => !element.disabled && !element.closest('[hidden]');

// element(name): the control of that design name; bridge: drill.js's.
export function wireKeys({ element, bridge, toggleFullScreen, longPressed = () => false }) {
  const panel = element('Picture1');
  const countBox = element('Combo2');
  const click = (name) => element(name).click();

  // A key never starts a run inside a run.
  const start = (event) => {
    if (!event.repeat && usable(element('Command1')) && !bridge.running()) click('Command1');
  };

  // True when the key stood for something and was used.
  function useKey(event) {
    const { action, run } = keyMeaning(event.key, event.shiftKey);
    switch (action) {
      case 'fullScreen':
        if (!event.repeat) toggleFullScreen();
        return true;
      case 'leaveFullScreen':
        if (!document.fullscreenElement) return false;
        document.exitFullscreen().catch(() => {});
        return true;
      case 'start':
        start(event);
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
      if (event.target !== panel) return false;
      start(event);
      return true;
    }
    if (!target || !usable(element(target))) return false;
    // Taken here, so a focused button never sees the Space as a press of its own.
    if (!event.repeat) click(target);
    return true;
  }

  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (document.querySelector('dialog[open]')) return; // a message waits for its OK
    if (useKey(event)) event.preventDefault();
  }, true);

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
}
