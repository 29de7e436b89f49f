// Makes the deployable folder of the browser version:
//   node web/deploy.mjs BUILD_DIR ICON_DIR SITE_DIR FILE...
// SITE_DIR gets the FILEs from BUILD_DIR (the page, the game and its data), the icons, a
// favicon.ico made of them, the service worker with this build's name and file list, and
// gzip and brotli copies of whatever they shrink, for a server that sends those as they are.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [buildDir, iconDir, siteDir, ...files] = process.argv.slice(2);
if (!buildDir || !iconDir || !siteDir || files.length === 0) {
  console.error('usage: deploy.mjs BUILD_DIR ICON_DIR SITE_DIR FILE...');
  process.exit(2);
}

// An icon file whose images are the PNGs as they are (every browser and Windows since Vista
// reads those): a 6-byte header, a 16-byte entry per image, then the images.
function icoFile(pngs) {
  const header = Buffer.alloc(6 + 16 * pngs.length);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(pngs.length, 4);
  let offset = header.length;
  pngs.forEach((png, i) => {
    const size = png.readUInt32BE(16);  // the IHDR's width; the icons are square
    const entry = 6 + 16 * i;
    header[entry] = size >= 256 ? 0 : size;
    header[entry + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, entry + 4);
    header.writeUInt16LE(32, entry + 6);
    header.writeUInt32LE(png.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...pngs]);
}

// The generator's PNGs hold their pixels uncompressed; the site's hold the same, deflated.
function squeezePng(png) {
  const parts = [png.subarray(0, 8)];
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body, zlib.crc32(type)), 0);
    parts.push(head, body, crc);
  };
  const idat = [];
  for (let pos = 8; pos + 12 <= png.length;) {
    const length = png.readUInt32BE(pos);
    const type = png.toString('latin1', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IDAT') idat.push(body);
    else if (type === 'IEND') chunk('IDAT', zlib.deflateSync(zlib.inflateSync(Buffer.concat(idat)), {level: 9}));
    if (type !== 'IDAT') chunk(type, body);
    pos += 12 + length;
  }
  return Buffer.concat(parts);
}

const icons = fs.readdirSync(iconDir).filter((f) => /^rogue-zorblets-\d+\.png$/.test(f))
                .sort((a, b) => parseInt(a.match(/\d+/)) - parseInt(b.match(/\d+/)));
if (icons.length === 0) throw new Error(`no icons in ${iconDir}`);
const iconFiles = new Map(icons.map((f) => [f, squeezePng(fs.readFileSync(path.join(iconDir, f)))]));
const favicon = icoFile(icons.filter((f) => /-(32|64)\.png$/.test(f)).map((f) => iconFiles.get(f)));

// The page's files by their address in the site, the service worker last.
const site = new Map();
for (const f of files) site.set(f, fs.readFileSync(path.join(buildDir, f)));
for (const [f, body] of iconFiles) site.set(`icons/${f}`, body);
site.set('favicon.ico', favicon);
const worker = site.get('sw.js');
if (!worker) throw new Error('sw.js is not among the files');
site.delete('sw.js');

// Every icon the manifest names must be in the site.
const manifest = JSON.parse(site.get('manifest.webmanifest'));
for (const icon of manifest.icons)
  if (!site.has(icon.src)) throw new Error(`the manifest names ${icon.src}, which the site lacks`);

// The build's name: a hash of every file, so any change gives a new cache.
const hash = crypto.createHash('sha256');
for (const [name, body] of [...site].sort(([a], [b]) => a.localeCompare(b))) hash.update(name).update('\0').update(body);
const build = hash.digest('hex').slice(0, 16);
site.set('index.html', Buffer.from(site.get('index.html').toString('utf8')
                                       .replace('<html lang="en">', `<html lang="en" data-build="${build}">`)));
const list = [...site.keys()];
site.set('sw.js', Buffer.from(worker.toString('utf8')
                                  .replace(/^var BUILD = .*$/m, `var BUILD = '${build}';`)
                                  .replace(/^var FILES = .*$/m, `var FILES = ${JSON.stringify(list)};`)));

fs.rmSync(siteDir, {recursive: true, force: true});
let plain = 0, gzipped = 0, brotli = 0;
for (const [name, body] of site) {
  const out = path.join(siteDir, name);
  fs.mkdirSync(path.dirname(out), {recursive: true});
  fs.writeFileSync(out, body);
  plain += body.length;
  if (name.endsWith('.png')) continue;  // deflated already
  const gz = zlib.gzipSync(body, {level: 9});
  const br = zlib.brotliCompressSync(body, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                     [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length}});
  if (gz.length < body.length * 0.9) {
    fs.writeFileSync(out + '.gz', gz);
    gzipped += gz.length;
  }
  if (br.length < body.length * 0.9) {
    fs.writeFileSync(out + '.br', br);
    brotli += br.length;
  }
}
// The build folder's own page finds its favicon and icons too.
fs.writeFileSync(path.join(buildDir, 'favicon.ico'), favicon);
fs.mkdirSync(path.join(buildDir, 'icons'), {recursive: true});
for (const [f, body] of iconFiles) fs.writeFileSync(path.join(buildDir, 'icons', f), body);
console.log(`site ${siteDir}: build ${build}, ${site.size} files, ${plain} bytes (gzip ${gzipped}, brotli ${brotli} ` +
            'for the compressible ones)');
