// Builds the run-time resources into an output folder:
//   node build.mjs --out <folder>
// 1. Copies everything under static/ as it is.
// 2. Runs every recipe in recipes/*.mjs (sorted by name). A recipe's default export is an
//    async function receiving the helpers below; it bundles scripts with esbuild or copies
//    files out of node_modules.
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.dirname(fileURLToPath(import.meta.url));
const outIndex = process.argv.indexOf('--out');
if (outIndex < 0 || !process.argv[outIndex + 1]) {
  console.error('usage: node build.mjs --out <folder>');
  process.exit(2);
}
const out = path.resolve(process.argv[outIndex + 1]);

function copy(from, to) {
  const source = path.resolve(root, from);
  const target = path.resolve(out, to);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.cpSync(source, target, { recursive: true, force: true, dereference: true });
}

function write(to, text) {
  const target = path.resolve(out, to);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.writeFileSync(target, text);
}

// Bundles `entry` (relative to this folder) as a browser script at `to` in the output.
async function bundle(entry, to, options = {}) {
  await build({
    entryPoints: [path.resolve(root, entry)],
    outfile: path.resolve(out, to),
    bundle: true,
    format: 'iife',
    platform: 'browser',
    target: 'es2020',
    minify: true,
    legalComments: 'none',
    logLevel: 'warning',
    ...options,
  });
}

const helpers = { root, out, copy, write, bundle, modules: path.join(root, 'node_modules') };

fs.mkdirSync(out, { recursive: true });
if (fs.existsSync(path.join(root, 'static'))) {
  copy('static', '.');
}
const recipes = fs.existsSync(path.join(root, 'recipes'))
  ? fs.readdirSync(path.join(root, 'recipes')).filter((name) => name.endsWith('.mjs')).sort()
  : [];
for (const name of recipes) {
  const recipe = await import(pathToFileURL(path.join(root, 'recipes', name)).href);
  await recipe.default(helpers);
}
