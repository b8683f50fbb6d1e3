// The code editor page: Ace with every mode and theme the editor offers, the page itself, and
// the language table "languages.json". Fails the build when a listed mode or theme is missing.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

// Modes the package ships under another name: the listed mode is defined as an alias.
const modeAliases = { perl6: 'raku' };

// Extensions for modes the package's mode list does not cover (or covers under another name).
const extraExtensions = { perl6: ['p6', 'pl6', 'pm6'], plain_text: ['txt'] };

// The package's own mode list (name, extensions), read from its mode-list extension.
function aceModeList(aceFolder) {
  const source = fs.readFileSync(path.join(aceFolder, 'ext-modelist.js'), 'utf8');
  const factories = {};
  const ace = { define(name, deps, factory) { factories[name] = factory; }, require() {} };
  vm.runInNewContext(source, { ace, window: {} });
  const cache = {};
  const require = (name) => {
    if (!cache[name]) {
      const module = { exports: {} };
      cache[name] = module;
      factories[name](require, module.exports, module);
    }
    return cache[name].exports;
  };
  return require('ace/ext/modelist').modes;
}

export default async function ({ root, out, copy, write, modules }) {
  const vocabulary = JSON.parse(fs.readFileSync(path.join(root, 'src/editor/vocabulary.json'), 'utf8'));
  const aceFolder = path.join(modules, 'ace-builds/src-min-noconflict');
  const page = 'editor/ace';

  const missing = [];
  for (const mode of vocabulary.modes) {
    const file = `mode-${mode}.js`;
    if (fs.existsSync(path.join(aceFolder, file))) {
      copy(path.join(aceFolder, file), `${page}/${file}`);
      continue;
    }
    const target = modeAliases[mode];
    const targetFile = target && path.join(aceFolder, `mode-${target}.js`);
    if (!targetFile || !fs.existsSync(targetFile)) {
      missing.push(file);
      continue;
    }
    // The target's own definitions, then the listed name bound to the same mode.
    const alias = `\nace.define("ace/mode/${mode}",["require","exports","module","ace/mode/${target}"],` +
      `function(require,exports,module){exports.Mode=require("ace/mode/${target}").Mode;});\n`;
    write(`${page}/${file}`, fs.readFileSync(targetFile, 'utf8') + alias);
  }
  for (const theme of vocabulary.themes) {
    const file = `theme-${theme}.js`;
    if (fs.existsSync(path.join(aceFolder, file))) {
      copy(path.join(aceFolder, file), `${page}/${file}`);
    } else {
      missing.push(file);
    }
  }
  if (missing.length > 0) {
    throw new Error(`ace-builds lacks files the editor lists: ${missing.join(', ')}`);
  }

  copy(path.join(aceFolder, 'ace.js'), `${page}/ace.js`);
  copy(path.join(modules, 'ace-builds/LICENSE'), `${page}/LICENSE`);
  copy('src/editor/index.html', `${page}/index.html`);
  copy('src/editor/editor.js', `${page}/editor.js`);

  // languages.json: [{name, extensions}] for the listed modes, in list order. Entries that
  // name whole files ("^Dockerfile") are not extensions and are left out.
  const known = new Map(aceModeList(aceFolder).map((mode) => [mode.name, mode.extensions.split('|')]));
  const languages = [];
  for (const mode of vocabulary.modes) {
    const extensions = (extraExtensions[mode] || known.get(mode) || []).filter((item) => item && !item.startsWith('^'));
    languages.push(extensions.length > 0 ? { name: mode, extensions } : { name: mode });
  }
  write('editor/languages.json', `[\n${languages.map((entry) => JSON.stringify(entry)).join(',\n')}\n]\n`);
}
