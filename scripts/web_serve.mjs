// Serves a folder of built pages as a web host would: gzip-compressed where the browser takes it
// (a real host's first-frame figures depend on it), each file's type named, and each response
// to be checked again before the browser reuses it (no-cache, with an ETag: a file unchanged
// is answered "304 Not Modified"), so a rebuilt page is seen at once.
// Usage: node scripts/web_serve.mjs DIR [--bind ADDRESS] [--port N]   (127.0.0.1:8044 unless given)
// The browser test and the first-frame benchmark import serve() with an ephemeral port.
import { createHash } from 'node:crypto';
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
// { origin, server, setDir(dir), sent(), asked() }: setDir serves another folder from then on
// (a new build at the same address), sent() the bytes put on the wire so far, by path, and
// asked() the requests so far, by path.
export async function serve(dir, { bind = '127.0.0.1', port = 0 } = {}) {
  let root = resolve(dir);
  // path -> { mtimeMs, size, tag, gzipped }: each version of a file hashed and compressed once
  const versions = new Map();
  const wire = new Map();
  const requests = new Map();
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    requests.set(path, (requests.get(path) || 0) + 1);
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
    let version = versions.get(file);
    if (!version || version.mtimeMs !== info.mtimeMs || version.size !== info.size) {
      const tag = createHash('sha256').update(body).digest('base64url').slice(0, 22);
      version = { mtimeMs: info.mtimeMs, size: info.size, tag, gzipped: null };
      versions.set(file, version);
    }
    const gzip = !kept.has(extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    headers.etag = `"${version.tag}${gzip ? '-gz' : ''}"`;  // of these bytes in this encoding
    if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(headers.etag))
      return res.writeHead(304, headers).end();
    if (gzip) {
      version.gzipped ||= gzipSync(body, { level: 9 });
      body = version.gzipped;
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
    asked: () => new Map(requests),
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
