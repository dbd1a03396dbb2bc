// The game's service worker: it keeps every file the page loads, of one build, so that a
// player who has opened the game once plays it without a network. The packer writes the files
// and their hashes in (platform/web/pack.mjs); a new build is a new worker with a new cache,
// filled and checked whole before it takes over, and the old cache is then deleted whole, so a
// page never gets two builds' files.
const kFiles = /*FILES*/{};
const kCache = 'partywalk-/*BUILD*/';

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // Every file first, each checked against this build's hash (a host halfway through an
    // upload would otherwise give a mix); then the cache, in one go. The page has just loaded
    // most of them, so the browser's own copy is taken where it is this build's, and only a
    // file it lacks or holds of another build is asked of the host.
    const fetched = await Promise.all(Object.entries(kFiles).map(async ([name, hash]) => {
      const read = async (cache) => {
        const response = await fetch(name, { cache });
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        const body = await response.arrayBuffer();
        const ours = hex(await crypto.subtle.digest('SHA-256', body)) === hash;
        // The body is stored as it was decoded: of the headers only its type still holds.
        const type = response.headers.get('content-type') || 'application/octet-stream';
        return ours && new Response(body, { headers: { 'content-type': type } });
      };
      const response = (await read('force-cache')) || (await read('reload'));
      if (!response) throw new Error(`${name} is not this build's`);
      return [name, response];
    }));
    const cache = await caches.open(kCache);
    await Promise.all(fetched.map(([name, response]) => cache.put(name, response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('partywalk-') && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!(name in kFiles)) return;  // the floor's page and anything else: the network's
  // The query is the host's settings (?ad-result=...), not another file.
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(name)) || fetch(event.request);
  })());
});
