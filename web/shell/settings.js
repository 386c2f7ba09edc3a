// The page as the teacher left it: the same settings, and the same text, as the desktop keeps
// for a start from its menu entry (the core reads and writes it), kept in the browser's
// storage and written on each change. The page always remembers, as that start does. What a
// page cannot come back to by itself it leaves: full screen needs the teacher's gesture, and a
// file the teacher picked needs the teacher to pick it again; a bundled sample set comes back.
// Also the panel menu's own choices: the answer's time, the end card, and the reset.
import { Act } from './drill.js';

const storageKey = 'kazumiru.settings';
// A bundled sample's place in the settings: the site's sets stand as one folder of grade
// folders ("/中１/01_正負の数.txt").
const sampleFile = (folder, name) => `/${folder}/${name}`;

// page: { bridge, element, controls, folders (the bundled sets' names by grade), loadSample,
// loadedSample() (the bundled set on the panel: { folder, name }, or null), leaveFullScreen }.
export function wireSettings(page) {
  const { bridge, element } = page;
  const choices = bridge.choices();
  const speedOptions = [...page.controls.keys()].filter((n) => /^Option1_\d+$/.test(n));
  const gradeOptions = [...page.controls.keys()].filter((n) => /^Option2_\d+$/.test(n));
  const index = (name) => Number(name.split('_')[1]);
  const checkedIndex = (names) => {
    const on = names.find((n) => element(n).checked);
    return on === undefined ? -1 : index(on);
  };

  // What the page keeps beside its controls: the run's answer time and end card (the core's
  // drill takes them as acts), and the settings read, for what no part of the page shows.
  let answerTime = choices.startAnswerTime;
  let endCard = true;
  let kept = bridge.settingsOf('');
  let restoring = false;
  let ready = false; // nothing is written before what was stored has been read
  let failureShown = false;
  // Choices other parts of the page own: { get, set } by setting name.
  const hooks = new Map();

  // "0.7 → 2.8 秒" on the speed frame's title line, right of its caption, following the option
  // chosen; placed after each layout so that it moves none of the design's controls.
  const frame = element('Frame1');
  const questionTime = document.createElement('span');
  questionTime.id = 'questionTimeLabel';
  frame.append(questionTime);
  const showQuestionTime = () => {
    questionTime.textContent = choices.questionTimes[checkedIndex(speedOptions)] ?? '';
    placeQuestionTime();
  };
  function placeQuestionTime() {
    const last = page.controls.get(speedOptions.at(-1)).outer;
    const right = Math.min(frame.clientWidth - 2, last.offsetLeft + last.offsetWidth);
    questionTime.style.left = `${right - questionTime.offsetWidth}px`;
  }

  function current() {
    const sample = page.loadedSample();
    const grade = checkedIndex(gradeOptions);
    const s = {
      ...kept,
      grade: grade >= 0 ? grade : kept.grade,
      // The bundled sets are the page's library: no folder of its own to name.
      folder: '',
      file: sample ? sampleFile(sample.folder, sample.name) : '',
      speed: checkedIndex(speedOptions),
      answers: element('Check1').checked,
      quiet: element('Check2').checked,
      count: element('Combo2').value,
      answerTime,
      endCard,
    };
    for (const [name, hook] of hooks) s[name] = Boolean(hook.get());
    return s;
  }

  // Said once, beside whatever goes on: a message box would hold the teacher's clicks.
  function sayNotSaved() {
    if (failureShown) return;
    failureShown = true;
    const notice = document.createElement('div');
    notice.id = 'settingsNotSaved';
    notice.setAttribute('role', 'alert');
    const text = document.createElement('p');
    text.textContent = '設定を保存できません。\n\nこのブラウザーは、このページの設定を残せません'
      + '（プライベート ブラウズ、保存できる量の上限など）。次に開いたときは初期状態の設定になります。';
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.addEventListener('click', () => notice.remove());
    notice.append(text, ok);
    document.body.append(notice);
    // On the panel's lower edge, clear of every control.
    const panel = element('Picture1').getBoundingClientRect();
    notice.style.left = `${panel.left + panel.width / 2}px`;
    notice.style.top = `${Math.max(0, panel.bottom - notice.offsetHeight - 8)}px`;
  }

  function save() {
    if (restoring || !ready) return;
    const s = current();
    const text = bridge.settingsText(s);
    try {
      localStorage.setItem(storageKey, text);
      kept = s;
    } catch {
      sayNotSaved();
    }
  }

  // The choices of the settings on the controls and in the run; not the grade nor the set.
  function applyChoices(s) {
    if (speedOptions.includes(`Option1_${s.speed}`)) {
      element(`Option1_${s.speed}`).checked = true;
      bridge.act(Act.ChooseSpeed, s.speed);
    }
    showQuestionTime();
    element('Check1').checked = s.answers;
    element('Check2').checked = s.quiet;
    element('Combo2').value = s.count;
    answerTime = s.answerTime;
    bridge.act(Act.ChooseAnswerTime, answerTime);
    endCard = s.endCard;
    bridge.act(Act.ShowEndCard, endCard ? 1 : 0);
    for (const [name, hook] of hooks) hook.set(Boolean(s[name]));
  }

  // The stored text; none where there is none or the storage cannot be read (then the first
  // change says it cannot be written either).
  function stored() {
    try {
      return localStorage.getItem(storageKey) ?? '';
    } catch {
      return '';
    }
  }

  // Before the first panel: the choices and the grade as they were left.
  function restoreChoices() {
    restoring = true;
    kept = bridge.settingsOf(stored());
    applyChoices(kept);
    const grade = `Option2_${kept.grade}`;
    if (gradeOptions.includes(grade) && !element(grade).checked) element(grade).click();
    restoring = false;
    ready = true;
  }

  // After it: the bundled set that was on the panel, loaded again if the site still has it,
  // with the grade that was chosen after it.
  async function restoreFile() {
    const [, folder, name] = /^\/([^/]+)\/([^/]+)$/.exec(kept.file) ?? [];
    if (!folder || !page.folders[folder]?.includes(name)) return;
    restoring = true;
    try {
      await page.loadSample(folder, name);
      const grade = `Option2_${kept.grade}`;
      if (gradeOptions.includes(grade) && !element(grade).checked) element(grade).click();
    } finally {
      restoring = false;
    }
  }

  // The design's choices again; the grade and the set on the panel stay, since the lesson may
  // be going on. The end card stays on: the page remembers, as the menu entry's start does.
  function reset() {
    restoring = true;
    applyChoices({ ...bridge.settingsOf(''), endCard: true });
    restoring = false;
    page.leaveFullScreen();
    save();
  }

  for (const name of [...speedOptions, ...gradeOptions, 'Check1', 'Check2'])
    element(name).addEventListener('change', save);
  for (const name of speedOptions) element(name).addEventListener('change', showQuestionTime);
  element('Combo2').addEventListener('input', save);
  element('Combo2').addEventListener('change', save);

  const menuEntries = [
    { id: 'answerTimeAction', caption: '答えの時間', separator: true,
      choices: {
        captions: choices.answerTimes,
        chosen: () => answerTime,
        choose(i) {
          answerTime = i;
          bridge.act(Act.ChooseAnswerTime, i);
          save();
        },
      } },
    { id: 'endCardAction', caption: '最後に「おわり」を出す', checked: () => endCard,
      run() {
        endCard = !endCard;
        bridge.act(Act.ShowEndCard, endCard ? 1 : 0);
        save();
      } },
    { id: 'resetSettingsAction', caption: '設定を初期状態に戻す', whileRunning: true, run: reset },
  ];

  return {
    menuEntries,
    // The characters the end card draws, whose slices of the panel's faces the page keeps.
    endCardText: choices.endCardText,
    restoreChoices,
    restoreFile,
    placeQuestionTime,
    changed: save,
    // A choice another part of the page owns, remembered with the rest: "textbookView" (教科書体
    // で表示) or "printsAsTextbook" (プリントの組み方: true for the textbook's). get() its
    // value now, set(value) to restore or reset it, onChange(listener) calls listener on each
    // change the teacher makes. It takes the remembered value at once.
    register(name, { get, set, onChange }) {
      hooks.set(name, { get, set });
      restoring = true;
      try {
        set(Boolean(kept[name]));
      } finally {
        restoring = false;
      }
      onChange?.(save);
    },
  };
}
