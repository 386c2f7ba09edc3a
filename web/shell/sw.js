// The service worker that lets the page open with no network after one visit: everything of
// the site's own it has fetched, and what the page asks it to keep (the core, the shell, the
// font slices of the bundled problems and of every file opened), is served from one cache per
// release. A new release installs beside the old one, fetches afresh what the old one kept,
// and takes over on the next start, never in the middle of a drill.

// The release, written in by the site build (stamp_sw.mjs) so that a new one changes this file.
const version = 'unstamped';
const prefix = 'kazumiru-';
const cacheName = prefix + version;

// A cached file by its address; by its address without the query only for one that has a query
// (the page opened with ?simulated-time): matching without the query reads every entry kept,
// which a start with hundreds of font slices kept would wait for at every file.
async function cachedFile(cache, url) {
  const exact = await cache.match(url);
  if (exact || !new URL(typeof url === 'string' ? url : url.url, self.location.href).search) return exact;
  return cache.match(url, { ignoreSearch: true });
}

const sameOrigin = (url) => new URL(url, self.location.href).origin === self.location.origin;

async function keep(cache, url) {
  if (await cachedFile(cache, url)) return true;
  try {
    const response = await fetch(url, { cache: 'no-cache' });
    if (response.status !== 200) return false;
    await cache.put(url, response);
    return true;
  } catch {
    return false;
  }
}

async function keepAll(urls) {
  const cache = await caches.open(cacheName);
  const unique = [...new Set(urls.map((u) => new URL(u, self.location.href).href))]
    .filter(sameOrigin);
  const kept = await Promise.all(unique.map((u) => keep(cache, u)));
  return { cached: unique.filter((_, i) => kept[i]), failed: unique.filter((_, i) => !kept[i]) };
}

self.addEventListener('install', (event) => {
  // What an earlier release kept, fetched again for this one; a file this release no longer
  // has is simply not kept.
  event.waitUntil((async () => {
    const urls = [];
    for (const name of await caches.keys()) {
      if (!name.startsWith(prefix) || name === cacheName) continue;
      const old = await caches.open(name);
      for (const request of await old.keys()) urls.push(request.url);
    }
    if (urls.length) await keepAll(urls);
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
    }
    // The first visit's page is taken at once, so that what it loads from now on is kept.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !sameOrigin(request.url)) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    // A query (a file named in the address, a cache-busting one) finds the file it names.
    const cached = await cachedFile(cache, request);
    if (cached) return cached;
    try {
      const response = await fetch(request);
      // Whole answers only (a range of a sound is not the sound); a full store is no failure.
      if (response.status === 200 && response.type === 'basic') {
        await cache.put(request, response.clone()).catch(() => {});
      }
      return response;
    } catch (error) {
      if (request.mode === 'navigate') {
        const page = await cachedFile(cache, new URL('./', self.location.href).href)
          ?? await cachedFile(cache, new URL('index.html', self.location.href).href);
        if (page) return page;
      }
      throw error;
    }
  })());
});

self.addEventListener('message', (event) => {
  const { type, urls } = event.data ?? {};
  const reply = (answer) => event.ports[0]?.postMessage(answer);
  if (type === 'version') {
    reply({ version });
  } else if (type === 'precache' && Array.isArray(urls)) {
    event.waitUntil(keepAll(urls).then(reply));
  }
});
