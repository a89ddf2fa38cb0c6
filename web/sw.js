// sw.js - the page's service worker: keeps the page's files after the first
// visit, so the show plays again without the network.
//
// The build (scripts/web/site.js) writes the site's sw.js as this file
// after one line that names the build: `const Build = { version, files }`,
// the version a hash over every file of the site, the files every one the
// page may ask for, relative to this file's folder, which is the worker's
// scope (a host that serves the page from a sub-folder keeps it there).
//
// One build, one cache: installing caches all of the build's files (a file
// that will not come fails the install, and the build before stays in
// charge, its own cache untouched); once active it removes the caches of
// earlier builds of this scope. The page names its build in the address of every file it asks for
// (?v=VERSION, index.html carries it), so
//   - a file of this worker's build comes from its cache, and from the
//     network only if the cache lost it;
//   - a file of another build (a page newer than this worker, online) comes
//     from the network: never an old file for a new page;
//   - the page itself and what it names without a build (its icons, its
//     still) come from the network first and from the cache when the
//     network fails: the next visit online has the newest build, and a visit
//     offline the build that was kept, whole.
// Not here: registering (page.js does, once its downloads are done, so that
// a new build never takes over while a page is loading). Depends on the
// browser's service worker and Cache Storage.
'use strict';

/* global Build */
const Scope = new URL(self.registration.scope).pathname;
// Caches are the origin's: each scope keeps to its own. page.js names the
// build's cache the same way: it puts in the packed files it downloaded.
const CachePrefix = `talvenhold ${Scope} `;
const CacheName = CachePrefix + Build.version;

// Every file of the build into its cache; what the page put there already
// is not asked for again. Each is asked for with the build's version, so no
// cache on the way gives a file of another build.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    for (const file of Build.files) {
      if (await cache.match(file)) continue;
      const response = await fetch(`${file}?v=${Build.version}`);
      if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
      await cache.put(file, response);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith(CachePrefix) && n !== CacheName).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

async function fromCache(request) {
  const cache = await caches.open(CacheName);
  return cache.match(request, { ignoreSearch: true });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(Scope)) return;
  const build = url.searchParams.get('v');
  if (build === Build.version) {
    event.respondWith((async () => (await fromCache(request)) || fetch(request))());
  } else if (build === null) {
    event.respondWith((async () => {
      try {
        return await fetch(request);
      } catch (error) {
        const kept = request.mode === 'navigate' ? await fromCache(new Request(Scope)) : await fromCache(request);
        if (kept) return kept;
        throw error;
      }
    })());
  }
});
