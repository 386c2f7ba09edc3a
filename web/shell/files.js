// A teacher's own files on the page: a file chosen with the picker, a folder chosen (kept for
// the next visit where the browser lets a page keep one), and a file dropped anywhere on the
// page. Their bytes go to the core, which loads them as the desktop loads a file opened or
// dropped; the page reads no file's text itself.
const storeName = 'kazumiru';
const folderKey = 'folder';

// The folder handle kept from the last visit (IndexedDB keeps handles; nothing leaves the
// device).
function withStore(mode, use) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(storeName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('handles');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const db = opening.result;
      try {
        // A handle the store cannot keep throws here: the folder is listed all the same.
        const request = use(db.transaction('handles', mode).objectStore('handles'));
        request.onsuccess = () => { resolve(request.result); db.close(); };
        request.onerror = () => { reject(request.error); db.close(); };
      } catch (error) {
        db.close();
        reject(error);
      }
    };
  });
}
const keepFolder = (handle) => withStore('readwrite', (s) => s.put(handle, folderKey)).catch(() => {});
const keptFolder = () => withStore('readonly', (s) => s.get(folderKey)).catch(() => undefined);

const problemFile = (name) => /\.txt$/i.test(name);

function hiddenInput(attributes) {
  const input = document.createElement('input');
  input.type = 'file';
  input.hidden = true;
  Object.assign(input, attributes);
  document.body.append(input);
  return input;
}

// page: { element, bridge, openFile(file, path), listFolder(name, files), running(), after(ms,
// run) (a timer, returning its cancel), menuEntries (the panel menu's first entries) }.
export function wireFiles(page) {
  const fileInput = hiddenInput({ id: 'openFileInput', accept: '.txt,text/plain' });
  const folderInput = hiddenInput({ id: 'chooseFolderInput', webkitdirectory: true, multiple: true });

  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) page.openFile(file, file.name);
  });
  folderInput.addEventListener('change', () => {
    const files = [...folderInput.files].filter((f) => problemFile(f.name)
      && f.webkitRelativePath.split('/').length === 2); // the folder's own files, not its subfolders'
    const name = folderInput.files[0]?.webkitRelativePath.split('/')[0] ?? '';
    folderInput.value = '';
    if (name) page.listFolder(name, files.map((f) => ({ name: f.name, file: () => f })));
  });

  async function listHandle(handle) {
    const files = [];
    for await (const entry of handle.values())
      if (entry.kind === 'file' && problemFile(entry.name))
        files.push({ name: entry.name, file: () => entry.getFile() });
    files.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    page.listFolder(handle.name, files);
  }

  const chooseFolder = async () => {
    if (!('showDirectoryPicker' in window)) {
      folderInput.click();
      return;
    }
    let handle;
    try {
      handle = await window.showDirectoryPicker({ id: 'problems', mode: 'read' });
    } catch {
      return; // the teacher changed their mind
    }
    try {
      await listHandle(handle);
    } catch {
      page.message(`フォルダ「${handle.name}」を開けません。`);
      return;
    }
    await keepFolder(handle);
    menu.refresh();
  };

  // The folder of the last visit, offered again; the browser asks the teacher's leave once.
  const reopenFolder = async () => {
    const handle = await keptFolder();
    if (!handle) return;
    try {
      if ((await handle.queryPermission({ mode: 'read' })) !== 'granted'
          && (await handle.requestPermission({ mode: 'read' })) !== 'granted') return;
      await listHandle(handle);
    } catch {
      page.message(`フォルダ「${handle.name}」を開けません。`);
    }
  };

  const menu = panelMenu(page, [
    ...(page.menuEntries ?? []),
    { id: 'openFileAction', caption: '問題ファイルを開く…', run: () => fileInput.click() },
    { id: 'chooseFolderAction', caption: '問題フォルダを選ぶ…', run: chooseFolder },
    { id: 'reopenFolderAction', caption: '', run: reopenFolder,
      offered: async () => { const h = await keptFolder(); return h ? `前回のフォルダ「${h.name}」を開く` : null; } },
  ]);

  // Ctrl+O as on the desktop.
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'o' && menu.loadsEnabled) {
      event.preventDefault();
      fileInput.click();
    }
  });

  // A dropped file: anywhere on the page, the panel included; not while a run uses the set.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = page.running() ? 'none' : 'copy';
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault(); // the browser would open the file in place of the page
    const files = event.dataTransfer?.files;
    if (page.running() || !files || files.length !== 1) return;
    page.openFile(files[0], files[0].name);
  });

  return {
    setLoadsEnabled(enabled) { menu.setLoadsEnabled(enabled); },
    addMenuEntries: (entries) => menu.addEntries(entries),
    longPressed: () => menu.longPressed,
  };
}

// The display panel's context menu, as the desktop's. An entry is { id, caption, run } (label
// and action are taken for caption and run), with, as it needs:
//   offered: async () => its caption now, or null to hide it;
//   checked: () => whether it is ticked: a checkable entry, which run toggles;
//   choices: { captions, chosen: () => index, choose(index) }: a group of exclusive choices
//     under its caption, each a button "id_index";
//   separator: a line above it;
//   whileRunning: usable during a run (checkable entries and choices are unless it is false);
//     the others load or use the set, so they are disabled with the load button.
function panelMenu(page, entries) {
  const panel = page.element('Picture1').parentElement; // the greetings on it too
  const menu = document.createElement('div');
  menu.id = 'panelMenu';
  menu.setAttribute('role', 'menu');
  menu.hidden = true;
  const items = []; // { b, entry, index }: every button, in the menu's order
  const close = () => { menu.hidden = true; };
  const button = (id, role, caption, use) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.setAttribute('role', role);
    b.textContent = caption;
    b.addEventListener('click', () => {
      close();
      page.element('Picture1').focus(); // where the keys of the run are taken again
      use();
    });
    return b;
  };
  const add = (given) => {
    const entry = { ...given, caption: given.caption ?? given.label ?? '', run: given.run ?? given.action };
    entry.whileRunning ??= Boolean(entry.checked || entry.choices);
    if (entry.separator) menu.append(Object.assign(document.createElement('hr'), { role: 'separator' }));
    if (entry.choices) {
      const group = document.createElement('div');
      group.id = entry.id;
      group.className = 'choices';
      group.setAttribute('role', 'group');
      group.setAttribute('aria-label', entry.caption);
      const title = document.createElement('span');
      title.textContent = entry.caption;
      const row = document.createElement('div');
      entry.choices.captions.forEach((caption, index) => {
        const b = button(`${entry.id}_${index}`, 'menuitemradio', caption, () => entry.choices.choose(index));
        row.append(b);
        items.push({ b, entry, index });
      });
      group.append(title, row);
      menu.append(group);
      return;
    }
    const b = button(entry.id, entry.checked ? 'menuitemcheckbox' : 'menuitem', entry.caption,
      () => entry.run());
    menu.append(b);
    items.push({ b, entry });
  };
  entries.forEach(add);
  document.body.append(menu);
  // Ticks and the choice made, as they stand when the menu opens.
  const sync = () => {
    for (const { b, entry, index } of items) {
      if (entry.choices) b.setAttribute('aria-checked', String(entry.choices.chosen() === index));
      else if (entry.checked) b.setAttribute('aria-checked', String(Boolean(entry.checked())));
    }
  };
  const state = {
    loadsEnabled: true,
    longPressed: false, // the finger on the panel now opened the menu
    setLoadsEnabled(enabled) {
      state.loadsEnabled = enabled;
      for (const { b, entry } of items) if (!entry.whileRunning) b.disabled = !enabled;
    },
    // Entries after the first, from the page's other parts.
    addEntries(more) {
      more.forEach(add);
      state.setLoadsEnabled(state.loadsEnabled);
    },
    async refresh() {
      for (const { b, entry } of items) {
        if (!entry.offered) continue;
        const caption = await entry.offered();
        b.textContent = caption ?? '';
        b.hidden = !caption;
      }
    },
  };
  const usable = () => items.map(({ b }) => b).filter((b) => !b.disabled && !b.hidden);
  // While it is open the keys are the menu's, as a platform's menu takes them, and reach no
  // run (this listener comes before the page's own): up and down (left and right too, across
  // a group's row) through the usable entries, Enter or Space on the one focused, Escape.
  window.addEventListener('keydown', (event) => {
    if (menu.hidden) return;
    event.stopPropagation();
    const list = usable();
    if (event.key === 'Escape') {
      event.preventDefault();
      close();
      page.element('Picture1').focus();
      return;
    }
    if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      list.at(event.key === 'Home' ? 0 : -1)?.focus();
      return;
    }
    const step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
    if (!step || list.length === 0) return;
    event.preventDefault();
    const at = list.indexOf(document.activeElement);
    const next = at < 0 ? (step > 0 ? 0 : list.length - 1) : (at + step + list.length) % list.length;
    list[next].focus();
  }, true);
  const open = (x, y) => {
    sync();
    // Measured where nothing narrows it.
    menu.style.left = '0';
    menu.style.top = '0';
    menu.hidden = false;
    // Within the browser's window, as a platform's menu opens towards the room it has.
    const room = [document.documentElement.clientWidth, window.innerHeight];
    const size = [menu.offsetWidth, menu.offsetHeight];
    menu.style.left = `${Math.max(0, Math.min(x, room[0] - size[0]))}px`;
    menu.style.top = `${Math.max(0, Math.min(y, room[1] - size[1]))}px`;
    usable()[0]?.focus();
  };
  panel.addEventListener('contextmenu', (event) => {
    event.preventDefault();
    open(event.clientX, event.clientY);
  });
  // A finger held still on the panel for longPressMs opens the menu, as a right click does
  // (an iPad has none); it lifts without stepping a manual run. A browser that makes a
  // contextmenu event of the hold too finds the menu open already.
  const longPressMs = 500;
  let press = null; // { x, y, cancel } of the finger held
  const letGo = () => {
    press?.cancel();
    press = null;
  };
  panel.addEventListener('touchstart', (event) => {
    letGo();
    state.longPressed = false;
    if (event.touches.length !== 1) return;
    const { clientX: x, clientY: y } = event.touches[0];
    press = { x, y, cancel: page.after(longPressMs, () => {
      press = null;
      state.longPressed = true;
      open(x, y);
    }) };
  }, { passive: true });
  panel.addEventListener('touchmove', (event) => {
    const touch = event.touches[0];
    if (press && touch && Math.hypot(touch.clientX - press.x, touch.clientY - press.y) > 10) letGo();
  }, { passive: true });
  panel.addEventListener('touchend', (event) => {
    letGo();
    if (state.longPressed) event.preventDefault(); // no click after the hold
  });
  panel.addEventListener('touchcancel', letGo);
  document.addEventListener('pointerdown', (event) => {
    if (!menu.contains(event.target)) menu.hidden = true;
  });
  state.refresh();
  return state;
}
