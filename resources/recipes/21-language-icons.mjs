// The language icons: "images/Language/file_type_<word>.svg" for every icon word the icon set
// covers, and "images/Language/default_file.svg", from @iconify-json/vscode-icons (MIT).
import fs from 'node:fs';
import path from 'node:path';

export default async function ({ root, write, modules }) {
  const vocabulary = JSON.parse(fs.readFileSync(path.join(root, 'src/editor/vocabulary.json'), 'utf8'));
  const set = JSON.parse(fs.readFileSync(path.join(modules, '@iconify-json/vscode-icons/icons.json'), 'utf8'));

  const resolve = (name) => {
    let current = name;
    for (let depth = 0; depth < 8; depth += 1) {
      if (set.icons[current]) {
        return set.icons[current];
      }
      if (!set.aliases || !set.aliases[current]) {
        return null;
      }
      current = set.aliases[current].parent;
    }
    return null;
  };
  const svg = (icon) => {
    const width = icon.width || set.width || 16;
    const height = icon.height || set.height || 16;
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
      `viewBox="${icon.left || 0} ${icon.top || 0} ${width} ${height}">${icon.body}</svg>\n`;
  };

  const folder = 'images/Language';
  const fallback = resolve('default-file');
  if (!fallback) {
    throw new Error('the icon set lacks default-file');
  }
  write(`${folder}/default_file.svg`, svg(fallback));

  const words = new Set(vocabulary.modes.map((mode) => vocabulary.iconWords[mode] || mode));
  for (const word of words) {
    const source = vocabulary.iconSources[word] || word.replace(/_/g, '-');
    const icon = resolve(`file-type-${source}`);
    if (icon) {
      write(`${folder}/file_type_${word}.svg`, svg(icon));
    }
  }
  const info = JSON.parse(fs.readFileSync(path.join(modules, '@iconify-json/vscode-icons/info.json'), 'utf8'));
  write(`${folder}/LICENSE`, `${info.name} by ${info.author.name} (${info.author.url})\n` +
    `License: ${info.license.title} (${info.license.spdx}), ${info.license.url}\n`);
}
