// The page's side of working offline: the service worker's registration, keeping files for the
// next visit, the release shown, and a notice when, offline, a character's font slice was
// never kept (the browser then draws it in a face of the system's).
//
//   startOffline({script})     registers the service worker (sw.js beside the page); resolves
//                              to the registration, or null where the browser has none
//   precache(urls)             keeps, in the background, the files named and every file of the
//                              site's own the page has loaded so far; resolves to
//                              {cached, failed} (URLs)
//   loadFontIndex(base)        the slices' index (fonts/fonts.json) for the two below
//   fontSlices(index, text, families)
//                              URLs of the font slices that draw the text (all faces by default)
//   leadingSlices(index, families)
//                              URLs of the slices that hold the site's own texts' characters
//                              (the non-kanji and the kanji of the bundled problems and of the
//                              window's captions and messages), all faces by default
//   pageTexts                  the texts this module shows, for the precache
//   missingOffline(index, text, families)
//                              characters of the text whose slice is neither kept nor to be
//                              had from the network (fetched and kept when it is)
//   showOfflineNotice(element, chars)
//                              says so in the element (hidden when there is nothing to say)
//   loadFaces(fonts, text)     loads the faces' slices for the text (fonts as in CSS:
//                              '48px "Ume Mincho"'); a slice that cannot be had, offline, is
//                              no failure: the browser draws its characters in a system face
//   releaseVersion()           the release the service worker serves, or null
//   showVersion(element)       writes it into the element

const worker = () => navigator.serviceWorker;

export async function startOffline({ script = 'sw.js' } = {}) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return null;
  try {
    return await worker().register(script, { scope: './' });
  } catch {
    return null; // a private window or a browser that refuses: the page works on, online
  }
}

// Asks the active service worker, waiting for it on a first visit.
async function ask(message) {
  if (!('serviceWorker' in navigator) || !(await worker().getRegistration())) return null;
  const registration = await worker().ready;
  const target = registration.active;
  if (!target) return null;
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => resolve(event.data);
    target.postMessage(message, [channel.port2]);
  });
}

function ownResources() {
  const here = location.origin;
  const urls = [location.href.split('#')[0]];
  for (const entry of performance.getEntriesByType('resource')) {
    if (new URL(entry.name).origin === here) urls.push(entry.name);
  }
  const manifest = document.querySelector('link[rel="manifest"]');
  if (manifest) urls.push(manifest.href);
  return urls;
}

export async function precache(urls = []) {
  const all = [...ownResources(), ...urls.map((u) => new URL(u, location.href).href)];
  return (await ask({ type: 'precache', urls: all })) ?? { cached: [], failed: all };
}

export async function loadFontIndex(base = 'fonts/') {
  const url = new URL('fonts.json', new URL(base, location.href));
  const response = await fetch(url);
  if (!response.ok) throw new Error(`no font index at ${url}`);
  const index = await response.json();
  // Each character's slice, per face.
  index.lookup = {};
  for (const [family, face] of Object.entries(index.faces)) {
    const map = new Map();
    for (const slice of face.slices) {
      const href = new URL(slice.file, url).href;
      for (const c of slice.chars) map.set(c, href);
    }
    index.lookup[family] = map;
  }
  return index;
}

function slicesByChar(index, text, families) {
  const wanted = families ?? Object.keys(index.faces);
  const found = new Map(); // url -> characters
  for (const c of new Set(text)) {
    for (const family of wanted) {
      const url = index.lookup[family]?.get(c);
      if (url) found.set(url, (found.get(url) ?? '') + c);
    }
  }
  return found;
}

export function leadingSlices(index, families) {
  return (families ?? Object.keys(index.faces)).flatMap((family) => {
    const face = index.faces[family];
    return face ? face.slices.slice(0, face.leading).map((s) => index.lookup[family].get(s.chars[0])) : [];
  });
}

const noticeText = 'オフラインのため、次の文字は端末の書体で表示しています：';
const versionText = '版 ';
export const pageTexts = `${noticeText}${versionText}0123456789.+abcdef`;

export function fontSlices(index, text, families) {
  return [...slicesByChar(index, text, families).keys()];
}

export async function missingOffline(index, text, families) {
  // Kept slices answer at once; the others are fetched now, and kept, where there is a network.
  const needed = slicesByChar(index, text, families);
  const answer = await ask({ type: 'precache', urls: [...needed.keys()] });
  if (!answer) return [];
  const failed = new Set(answer.failed);
  const missing = new Set();
  for (const [url, chars] of needed) if (failed.has(url)) for (const c of chars) missing.add(c);
  return [...missing];
}

export function showOfflineNotice(element, chars) {
  if (!chars.length) {
    element.hidden = true;
    element.textContent = '';
    return;
  }
  element.hidden = false;
  element.textContent = `${noticeText}${chars.join('')}`;
}

export async function loadFaces(fonts, text) {
  await Promise.all(fonts.map((font) => document.fonts.load(font, text).catch(() => [])));
}

export async function releaseVersion() {
  return (await ask({ type: 'version' }))?.version ?? null;
}

export async function showVersion(element) {
  const version = await releaseVersion();
  element.textContent = version ? `${versionText}${version}` : '';
  return version;
}
