// The page: the window built from the design, and the core's drill run behind its controls,
// as the desktop's window wires them (app/main_window.cpp): the run, its waits, the layout
// pass, the loads and the panel's scene are the core's; the page carries clicks, keys, files,
// sound and time to it. Tests open the page with ?simulated-time and move its time themselves.
import { loadCore } from './core.js';
import { buildWindow } from './window.js';
import { Panel } from './panel.js';
import { bundledIndex, fetchSample, readLinesWith } from './samples.js';
import { Act, DrillBridge, controlNames } from './drill.js';
import { Layout } from './layout.js';
import { Beep } from './sound.js';
import { wireKeys } from './keys.js';
import { wireFiles } from './files.js';
import { wireSheets } from './sheets.js';
import { wireClassroom } from './classroom.js';
import { wirePresenter } from './presenter.js';
import { wireVersionPlace } from './version_place.js';
import { wireTextbook, loadTextbookFaces, PrintStyle } from './textbook.js';
import { wireSettings } from './settings.js';
import { decode } from './decode.js';
import { startOffline, precache, loadFontIndex, fontSlices, leadingSlices, missingOffline,
  showOfflineNotice, showVersion, pageTexts } from './offline.js';

const simulatedTime = new URLSearchParams(location.search).has('simulated-time');
// The sample sets' list is asked for while the core compiles.
const bundled = bundledIndex();
const core = await loadCore();
const design = core.design();
const root = document.getElementById('Form1');
const controls = buildWindow(root, design);
const element = (name) => controls.get(name).element;
const outer = (name) => controls.get(name).outer;
const greetings = ['Label2_0', 'Label2_1'];
const gradeOptions = design.controls.filter((d) => /^Option2_\d+$/.test(d.name));
const speedOptions = design.controls.filter((d) => /^Option1_\d+$/.test(d.name));
const beep = new Beep();
let files = null;
let layout = null;
let panel = null;
let presenter = null;
let settings = null;

function showMessage(title, text) {
  document.getElementById('message-title').textContent = title;
  document.getElementById('message-text').textContent = text;
  const dialog = document.getElementById('message');
  if (!dialog.open) dialog.showModal();
}

// The window's side of a run, as the core's DrillView asks for it.
const bridge = new DrillBridge(core.module, {
  setEnabled(control, enabled) {
    const e = element(controlNames[control]);
    // The focus goes to the panel, not on to the count box, where a remote's keys would type.
    if (!enabled && e === document.activeElement) element('Picture1').focus();
    e.disabled = !enabled;
    if (controlNames[control] === 'Command6') files?.setLoadsEnabled(enabled);
    presenter?.changed();
  },
  setVisible(control, visible) {
    const o = outer(controlNames[control]);
    if (!visible && o.contains(document.activeElement)) element('Picture1').focus();
    o.hidden = !visible;
    presenter?.changed();
  },
  resumeCaption(text) {
    element('Label7').textContent = text;
    layout?.request(); // it follows its text
    presenter?.changed();
  },
  greetings(visible) {
    for (const name of greetings) outer(name).hidden = !visible;
  },
  panelChanged() {
    panel?.request();
    presenter?.changed();
  },
  message: (text) => showMessage('エラー', text),
  checked: (which) => element(which === 1 ? 'Check1' : 'Check2').checked,
  countText: () => element('Combo2').value,
  beep: () => beep.beep(),
  fittedSize: (name) => layout.fittedSize(name),
  narrowestWidth: (name) => layout.narrowestWidth(name),
  decode(bytes, encoding) {
    const { text, replaced } = decode(bytes, encoding);
    return { text, replaced };
  },
}, { simulatedTime });

panel = new Panel(element('Picture1'), bridge, design);
layout = new Layout(root, controls, bridge);
layout.listeners.push(() => panel.request());
wireVersionPlace({ root, label: document.getElementById('version'), panelOuter: outer('Picture1'), layout });
// The offline notice on the panel's lower right corner: below it the file list stands, and the
// panel's corner is clear of the slots at every size.
const offlineNotice = document.getElementById('offlineNotice');
function placeOfflineNotice() {
  const box = element('Picture1').getBoundingClientRect();
  const page = document.documentElement;
  offlineNotice.style.right = `${Math.max(0, page.clientWidth - box.right) + 4}px`;
  offlineNotice.style.bottom = `${Math.max(0, page.clientHeight - box.bottom) + 4}px`;
  offlineNotice.style.maxWidth = `${Math.max(0, box.width - 8)}px`;
}
layout.listeners.push(placeOfflineNotice);
new MutationObserver(placeOfflineNotice).observe(offlineNotice, { attributes: true, attributeFilter: ['hidden'] });

// The page's load of a file's bytes, through the core: the lines its tables are loaded from.
const readLines = (bytes) => readLinesWith(bridge, bytes);

// The file on the panel, and the load in progress (what waits on a load awaits it).
const state = { loaded: null, loading: Promise.resolve(null) };
// The paths the core holds a bundled sample's bytes under, as against a teacher's file's.
const samplePaths = new Set();
const folders = await bundled;
// The folder the file list shows: a grade folder's name, or a folder the teacher chose
// ({ name, files: [{ name, file() }] }).
let listed = null;

function pointFileList(folder) {
  listed = typeof folder === 'string' ? { grade: folder, files: null } : folder;
  const names = listed.files ? listed.files.map((f) => f.name) : folders[folder] ?? [];
  element('File1').replaceChildren(...names.map((name) => new Option(name, name)));
}

// Offline: a site kept after the first panel, and the font slices of every file shown kept too
// (or, with no network, its characters that a system face draws named).
const offline = { registered: null, fonts: null };

function keepFaces(text) {
  if (!offline.fonts) return;
  offline.fonts.then(async (index) => {
    await precache(fontSlices(index, text));
    showOfflineNotice(document.getElementById('offlineNotice'), await missingOffline(index, text));
  }).catch(() => {});
}

async function keepSite() {
  await offline.registered;
  const index = await offline.fonts;
  const files = Object.entries(folders).flatMap(([folder, names]) => names.map((name) =>
    `examples/${encodeURIComponent(folder)}/${encodeURIComponent(name)}`));
  const texts = await Promise.all(Object.entries(folders).flatMap(([folder, names]) =>
    names.map(async (name) => readLines(await fetchSample(folder, name)).join(''))));
  // The captions' face also for the messages not shown yet (a system face may go by its name).
  await precache([...files, 'examples/index.json', 'beep.wav',
    'projector.html', 'projector.js', 'projector.css',
    ...leadingSlices(index, [index.families['ＭＳ Ｐゴシック']]),
    ...fontSlices(index, texts.join('') + document.body.textContent + pageTexts
      + settings.endCardText)]);
  await showVersion(document.getElementById('version'));
}

// After a load: what the core loaded, its faces' fonts for its lines, and the panel painted.
async function afterLoad(name) {
  await bridge.whenQuiet();
  const { file, lines } = bridge.loaded();
  state.loaded = file ? { name, file, lines } : null;
  if (file) {
    // With the set, the end card's characters in the one face it is drawn in (the greetings'),
    // so the card is at hand before a run can end; kept offline with the site.
    await Promise.all([panel.fontsFor(lines),
      document.fonts.load(`64px ${design.faces['ＭＳ Ｐ明朝']}`, settings?.endCardText ?? ' ').catch(() => [])]);
    presenter?.projectorFonts();
    keepFaces(lines.join(''));
  }
  await panel.paintNow();
  settings?.changed();
  return state.loaded;
}

// Command6: the file chosen in the list, from the grade folder or the folder chosen.
async function loadSelected() {
  const name = element('File1').value;
  if (listed?.files) {
    const entry = listed.files.find((f) => f.name === name);
    if (entry) return openBytes(await entry.file(), `${listed.name}/${name}`);
  }
  const grade = bridge.shown().grade;
  if (name && listed?.grade === grade) {
    const bytes = await fetchSample(grade, name).catch(() => null);
    if (bytes) {
      bridge.putFile(`${grade}/${name}`, bytes);
      samplePaths.add(`${grade}/${name}`);
    }
  }
  bridge.act(Act.LoadListed, 0, name);
  return afterLoad(name);
}

// A file opened from the device (picker, drop, a chosen folder's list), at its shown path.
async function openBytes(file, path) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    bytes = null; // unreadable: the core says so as for a file it cannot open
  }
  if (bytes) {
    bridge.putFile(path, bytes);
    samplePaths.delete(path);
  }
  bridge.act(Act.LoadPath, 0, path);
  return afterLoad(path);
}

// A file chosen or dropped is no grade folder's: the grade options let go, as the desktop's
// do for a folder that is no grade's, and the list keeps what it showed.
function openFile(file, path) {
  state.loading = openBytes(file, path);
  return state.loading;
}

const load = () => { state.loading = loadSelected(); };

// A bundled file loaded as a teacher loads it: its grade chosen, the file chosen in the list,
// the load button.
function loadSample(folder, name) {
  const option = gradeOptions.find((d) => d.caption === folder);
  if (option && !element(option.name).checked) element(option.name).click();
  element('File1').value = name;
  load();
  return state.loading;
}
// Choosing in the list loads too, where the load button could be clicked.
element('File1').addEventListener('change', () => { if (!element('Command6').disabled) load(); });
element('Command6').addEventListener('click', load);

element('Command1').addEventListener('click', () => {
  beep.resumeOnGesture(); // browsers start sound only on a gesture
  bridge.act(Act.RunSequential);
});
element('Command4').addEventListener('click', () => {
  beep.resumeOnGesture();
  bridge.act(Act.RunRandom);
});
element('Command3').addEventListener('click', () => bridge.act(Act.PauseResume));
element('Command5_0').addEventListener('click', () => bridge.act(Act.Step, 0));
element('Command5_1').addEventListener('click', () => bridge.act(Act.Step, 1));
element('manualButton').addEventListener('click', (event) => {
  beep.resumeOnGesture();
  bridge.act(Act.RunManual, event.shiftKey ? 1 : 0);
});
element('endButton').addEventListener('click', () => bridge.act(Act.EndRun));
// 終了: a page cannot close its tab; it ends every run and leaves the start screen.
element('Command2').addEventListener('click', () => {
  bridge.act(Act.EndRun);
  window.close();
});
for (const d of speedOptions) {
  const index = Number(d.name.split('_')[1]);
  element(d.name).addEventListener('change', () => bridge.act(Act.ChooseSpeed, index));
}
for (const d of gradeOptions) {
  const index = Number(d.name.split('_')[1]);
  element(d.name).addEventListener('change', () => {
    pointFileList(d.caption);
    bridge.act(Act.ChooseGrade, index);
  });
}

const toggleFullScreen = (doc = document) => {
  if (doc.fullscreenElement) doc.exitFullscreen().catch(() => {});
  else doc.documentElement.requestFullscreen?.().catch(() => {});
};
// The strips hidden in full screen and large type; the presenter view on a second screen.
const classroom = wireClassroom({ root, element, bridge, layout, panel });
const keys = wireKeys({
  element, bridge, toggleFullScreen,
  presenterView: () => presenter.toggle(),
  hideControls: () => classroom.toggleHidden(),
  longPressed: () => files?.longPressed() ?? false,
});
presenter = wirePresenter({
  element, bridge, keys, families: Object.values(design.faces),
  captionFamily: design.faces['ＭＳ Ｐゴシック'], message: showMessage,
  panelTexts: () => settings?.endCardText ?? '',
  textbookShown: () => textbook.textbookShown(),
  textbookFaces: (text, doc) => loadTextbookFaces(text, undefined, doc),
});
// 教科書体で表示 and プリントの組み方.
const textbook = wireTextbook({ panel, lines: () => bridge.loaded().lines });
// The class's panel set as the teacher's is, in the faces its own page has fetched.
textbook.onChange(() => presenter.projectorFonts());
// Worksheets through the browser's print, and the check of the loaded file.
const sheets = wireSheets({
  core, bridge, element, message: showMessage,
  families: design.faces['ＭＳ Ｐゴシック'],
  fontsFor: (lines) => panel.fontsFor(lines),
  fontIndex: () => offline.fonts ?? loadFontIndex('fonts/'),
  printStyle: () => textbook.printStyle(),
  textbookFaces: loadTextbookFaces,
});
files = wireFiles({
  element, bridge, openFile,
  menuEntries: [...presenter.menuEntries, ...classroom.menuEntries, ...sheets.menuEntries],
  after: (ms, run) => bridge.clock.after(ms, run),
  running: () => bridge.running(),
  message: (text) => showMessage('エラー', text),
  listFolder(name, list) {
    // A chosen folder is no grade folder: no grade option stays checked.
    for (const d of gradeOptions) element(d.name).checked = false;
    pointFileList({ name, files: list });
  },
});

// The settings the page was left with, and the panel menu's choices of the run.
settings = wireSettings({
  bridge, element, controls, folders, loadSample,
  loadedSample() {
    const file = state.loaded?.file;
    if (!file || !samplePaths.has(file)) return null;
    const [folder, name] = file.split('/');
    return { folder, name };
  },
  leaveFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  },
});
files.addMenuEntries([...textbook.menuEntries, ...settings.menuEntries]);
// The textbook's two choices are remembered with the rest.
settings.register('textbookView', {
  get: () => textbook.textbookShown(),
  set: (on) => { textbook.setTextbookShown(on); },
  onChange: (save) => textbook.onChange(save),
});
settings.register('printsAsTextbook', {
  get: () => textbook.printStyle() === PrintStyle.Textbook,
  set: (on) => textbook.setPrintStyle(on ? PrintStyle.Textbook : PrintStyle.Panel),
  onChange: (save) => textbook.onChange(save),
});
classroom.syncEntry();
layout.listeners.push(() => settings.placeQuestionTime());

document.getElementById('message-ok')
  .addEventListener('click', () => document.getElementById('message').close());

pointFileList(gradeOptions.find((d) => d.initiallyOn).caption);
bridge.act(Act.StartUp);
settings.restoreChoices();
await bridge.whenQuiet();
layout.run();
layout.watch();
await panel.paintNow();
// The first panel is on the screen: the budget's end, read by web/bench/first_visit.mjs.
performance.mark('kazumiru-first-panel');
element('Picture1').focus();
// After the first panel, in the background.
offline.registered = startOffline();
offline.fonts = loadFontIndex('fonts/');
keepSite().catch(() => {});
await settings.restoreFile().catch(() => {});

globalThis.kazumiru = { core, design, controls, panel, bridge, layout, beep, state, folders, sheets, settings,
                        textbook, classroom, presenter, pointFileList, loadSample, readLines, ready: true };
document.documentElement.dataset.ready = 'true';
