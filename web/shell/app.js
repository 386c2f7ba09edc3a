// The page: the window built from the design, the panel drawn by the core, the bundled sample
// sets in the file list. The later pieces (the drill run, the layout pass, keys, sound, files
// opened from the device) plug in through globalThis.kazumiru: `view` is what the drill shows
// through, `controls` the elements by design name.
import { loadCore } from './core.js';
import { buildWindow } from './window.js';
import { Panel } from './panel.js';
import { bundledIndex, fetchSample, readLines } from './samples.js';
import { startOffline, precache, loadFontIndex, fontSlices, leadingSlices, missingOffline,
  showOfflineNotice, showVersion, pageTexts } from './offline.js';

const core = await loadCore();
const design = core.design();
const controls = buildWindow(document.getElementById('Form1'), design);
const element = (name) => controls.get(name).element;
const outer = (name) => controls.get(name).outer;
const panel = new Panel(element('Picture1'), core, design);
const greetings = ['Label2_0', 'Label2_1'];
const gradeOptions = design.controls.filter((d) => /^Option2_\d+$/.test(d.name));

// The window's side of a run, in the drill's terms.
const view = {
  setEnabled(name, enabled) {
    element(name).disabled = !enabled;
  },
  setVisible(name, visible) {
    outer(name).hidden = !visible;
  },
  showGreeting() {
    for (const name of greetings) view.setVisible(name, true);
    return panel.show(null);
  },
  // A pair of the file's lines on the panel: { lines, pair, question, answer, blue, number,
  // total }, as core.drawPair takes them.
  showPair(scene) {
    for (const name of greetings) view.setVisible(name, false);
    return panel.show(scene);
  },
  showMessage(title, text) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    document.getElementById('message').showModal();
  },
};

// As the program starts: the greetings, no run to start, nothing paused.
function resetDisplay() {
  for (const name of ['Command1', 'Command3', 'Command4']) view.setEnabled(name, false);
  for (const name of ['Label6', 'Label7', 'Command5_0', 'Command5_1', 'manualButton', 'endButton'])
    view.setVisible(name, false);
  return view.showGreeting();
}

// The file on the panel, and the load in progress (what waits on a load awaits it).
const state = { loaded: null, loading: Promise.resolve(null) };
const folders = await bundledIndex();
let listedFolder = null;

// The file list shows the chosen grade folder's problem files.
function pointFileList(folder) {
  listedFolder = folder;
  const list = element('File1');
  list.replaceChildren(...(folders[folder] ?? []).map((name) => new Option(name, name)));
}

// The title pair of the file, as a load shows it: its answer black, the problem count printed.
async function loadSample(folder, name) {
  const lines = readLines(await fetchSample(folder, name));
  const loaded = { folder, name, lines };
  state.loaded = loaded;
  await view.showPair({ lines, pair: 0, blue: false, total: core.problemCount(lines) });
  keepFaces(lines.join(''));
  return loaded;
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
  await precache([...files, 'examples/index.json',
    ...leadingSlices(index, [index.families['ＭＳ Ｐゴシック']]),
    ...fontSlices(index, texts.join('') + document.body.textContent + pageTexts)]);
  await showVersion(document.getElementById('version'));
}

// The file chosen in the list; none chosen, or one that cannot be read, is the load's error.
async function loadSelected() {
  const name = element('File1').value;
  try {
    if (name) return await loadSample(listedFolder, name);
  } catch {
    // said below, as for no file
  }
  state.loaded = null;
  await resetDisplay();
  view.showMessage('エラー', '問題ファイルを選んでください。');
  return null;
}

for (const d of gradeOptions)
  element(d.name).addEventListener('change', () => pointFileList(d.caption));
const load = () => { state.loading = loadSelected(); };
element('File1').addEventListener('change', load);
element('Command6').addEventListener('click', load);

document.getElementById('message-ok')
  .addEventListener('click', () => document.getElementById('message').close());

await resetDisplay();
pointFileList(gradeOptions.find((d) => d.initiallyOn).caption);
element('Picture1').focus();
// After the first panel, in the background.
offline.registered = startOffline();
offline.fonts = loadFontIndex('fonts/');
keepSite().catch(() => {});

globalThis.kazumiru = { core, design, controls, panel, view, state, folders,
                        pointFileList, loadSample, readLines, ready: true };
document.documentElement.dataset.ready = 'true';
