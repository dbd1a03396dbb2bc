// Serves a folder of built pages as a web host would: gzip-compressed where the browser takes it
// (a real host's first-frame figures depend on it), each file's type named, and no caching by
// the browser beyond what the page's service worker keeps, so a rebuilt page is seen at once.
// Usage: node scripts/web_serve.mjs DIR [--bind ADDRESS] [--port N]   (127.0.0.1:8044 unless given)
// The browser test and the first-frame benchmark import serve() with an ephemeral port.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.json': 'application/json',
};
// PNG is compressed already: gzip would only cost the host time.
const kept = new Set(['.png']);

// Serves DIR ("/" is index.html) on ADDRESS:PORT (0: any free port). Resolves with
// { origin, server, setDir(dir), sent() }: setDir serves another folder from then on (a new
// build at the same address), sent() the bytes put on the wire so far, by path.
export async function serve(dir, { bind = '127.0.0.1', port = 0 } = {}) {
  let root = resolve(dir);
  const gzipped = new Map();  // path -> { mtimeMs, size, body }: each file compressed once
  const wire = new Map();
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root + '/')) return res.writeHead(403).end();
    let body, info;
    try {
      info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      body = await readFile(file);
    } catch {
      return res.writeHead(404, { 'cache-control': 'no-store' }).end();
    }
    const headers = { 'content-type': types[extname(file)] || 'application/octet-stream',
                      'cache-control': 'no-cache', vary: 'accept-encoding' };
    if (!kept.has(extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      let entry = gzipped.get(file);
      if (!entry || entry.mtimeMs !== info.mtimeMs || entry.size !== info.size) {
        entry = { mtimeMs: info.mtimeMs, size: info.size, body: gzipSync(body, { level: 9 }) };
        gzipped.set(file, entry);
      }
      body = entry.body;
      headers['content-encoding'] = 'gzip';
    }
    headers['content-length'] = body.length;
    wire.set(path, (wire.get(path) || 0) + body.length);
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  await new Promise((ok, no) => server.once('error', no).listen(port, bind, ok));
  const shown = bind === '0.0.0.0' ? '127.0.0.1' : bind;
  return {
    origin: `http://${shown}:${server.address().port}`,
    server,
    setDir(next) { root = resolve(next); },
    sent: () => new Map(wire),
  };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 ? args.splice(at, 2)[1] : fallback;
  };
  const bind = option('--bind', '127.0.0.1');
  const port = Number(option('--port', '8044'));
  if (args.length !== 1) {
    console.error('usage: node scripts/web_serve.mjs DIR [--bind ADDRESS] [--port N]');
    process.exit(2);
  }
  const { server } = await serve(args[0], { bind, port });
  process.on('SIGINT', () => { server.close(); process.exit(0); });
}
