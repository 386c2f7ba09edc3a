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
    longPressed: () => menu.longPressed,
  };
}

// The display panel's context menu, as the desktop's: its entries that load a file are
// disabled with the load button while a run is under way.
function panelMenu(page, entries) {
  const panel = page.element('Picture1').parentElement; // the greetings on it too
  const menu = document.createElement('div');
  menu.id = 'panelMenu';
  menu.setAttribute('role', 'menu');
  menu.hidden = true;
  const buttons = entries.map((entry) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = entry.id;
    b.setAttribute('role', 'menuitem');
    b.textContent = entry.caption;
    b.disabled = Boolean(entry.disabled);
    b.addEventListener('click', () => {
      menu.hidden = true;
      entry.run();
    });
    menu.append(b);
    return { b, entry };
  });
  document.body.append(menu);
  const state = {
    loadsEnabled: true,
    longPressed: false, // the finger on the panel now opened the menu
    setLoadsEnabled(enabled) {
      state.loadsEnabled = enabled;
      // An entry that loads nothing (entry.always) keeps its own state.
      for (const { b, entry } of buttons) if (!entry.always) b.disabled = !enabled;
    },
    async refresh() {
      for (const { b, entry } of buttons) {
        if (!entry.offered) continue;
        const caption = await entry.offered();
        b.textContent = caption ?? '';
        b.hidden = !caption;
      }
    },
  };
  const open = (x, y) => {
    menu.style.left = `${x}px`;
    menu.style.top = `${y}px`;
    menu.hidden = false;
    menu.querySelector('button:not([disabled]):not([hidden])')?.focus();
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
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') menu.hidden = true;
  });
  state.refresh();
  return state;
}
