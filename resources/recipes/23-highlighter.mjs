// The native editor's highlighter, loaded into a script context of its own:
//   highlighter/highlight.js      highlight.js 11.5.1 (all languages) as the global `hljs`
//   highlighter/themes/<name>.css the colour themes the editor offers, by theme name
import fs from 'node:fs';
import path from 'node:path';

const themes = {
  pojoaque: 'pojoaque.css',
  agate: 'agate.css',
  ocean: 'base16/ocean.css',
  'atelier-savanna-light': 'base16/atelier-savanna-light.css',
  'atelier-savanna-dark': 'base16/atelier-savanna.css',
};

export default async function ({ copy, bundle, modules }) {
  const version = JSON.parse(fs.readFileSync(path.join(modules, 'highlight.js/package.json'), 'utf8')).version;
  if (version !== '11.5.1') {
    throw new Error(`highlight.js is ${version}, the native editor needs 11.5.1`);
  }
  await bundle('src/scripts/highlight.js', 'highlighter/highlight.js');
  for (const [name, file] of Object.entries(themes)) {
    copy(`node_modules/highlight.js/styles/${file}`, `highlighter/themes/${name}.css`);
  }
}
