// The Markdown preview's page resources, served to the preview from "markdown/":
//   highlight.min.js / highlight.min.css  highlight.js 11.5.1 (all languages) and its default style
//   markdown-it.min.js                    markdown-it 13.0.0
//   purify.min.js                         DOMPurify, which cleans the rendered HTML
//   mermaid/mermaid.esm.min.mjs           mermaid 10.0.2 as an ES module, with the chunks it imports
//   github-markdown.css                   github-markdown-css
//   air.css, bootstrap.css, elegant.css, spendor.css   our own themes (src/markdown/)
import fs from 'node:fs';
import path from 'node:path';

function packageVersion(modules, name) {
  return JSON.parse(fs.readFileSync(path.join(modules, name, 'package.json'), 'utf8')).version;
}

export default async function ({ root, out, copy, write, bundle, modules }) {
  const expected = { 'highlight.js': '11.5.1', 'markdown-it': '13.0.0', mermaid: '10.0.2' };
  for (const [name, version] of Object.entries(expected)) {
    const found = packageVersion(modules, name);
    if (found !== version) {
      throw new Error(`${name} is ${found}, the preview needs ${version}`);
    }
  }
  const folder = 'markdown';
  await bundle('src/markdown/highlight.js', `${folder}/highlight.min.js`);
  copy('node_modules/highlight.js/styles/default.css', `${folder}/highlight.min.css`);
  copy('node_modules/markdown-it/dist/markdown-it.min.js', `${folder}/markdown-it.min.js`);
  copy('node_modules/dompurify/dist/purify.min.js', `${folder}/purify.min.js`);
  for (const theme of ['air', 'bootstrap', 'elegant', 'spendor']) {
    copy(`src/markdown/${theme}.css`, `${folder}/${theme}.css`);
  }

  // The GitHub sheet picks its light or dark colours by the page's preferred colour scheme. Our
  // pages say the application's appearance on the root element instead (data-color-scheme), so
  // the sheet follows the application rather than the web engine's own default.
  let github = fs.readFileSync(path.join(modules, 'github-markdown-css/github-markdown.css'), 'utf8');
  const schemes = [
    ['@media (prefers-color-scheme: dark) {\n  .markdown-body, [data-theme="dark"] {',
      '@media all {\n  :root[data-color-scheme="dark"] .markdown-body, [data-theme="dark"] {'],
    ['@media (prefers-color-scheme: light) {\n  .markdown-body, [data-theme="light"] {',
      '@media all {\n  .markdown-body, [data-theme="light"] {'],
  ];
  for (const [from, to] of schemes) {
    if (!github.includes(from)) {
      throw new Error('github-markdown.css no longer has its colour-scheme blocks');
    }
    github = github.replace(from, to);
  }
  // Dark pages colour their code with highlight.js's GitHub Dark style; light ones keep its
  // default style (highlight.min.css).
  const darkCode = fs.readFileSync(path.join(modules, 'highlight.js/styles/github-dark.css'), 'utf8')
    .replace(/\/\*[\s\S]*?\*\//g, '')
    .replace(/([^{}]+)\{([^{}]*)\}/g, (rule, selectors, body) => {
      // The sheet's own code boxes keep their padding and background; only colours change.
      if (selectors.includes('code.hljs')) {
        return '';
      }
      return selectors.split(',')
        .map((selector) => `:root[data-color-scheme="dark"] .markdown-body ${selector.trim()}`)
        .join(',') + `{${body.replace(/background:[^;}]*;?/, '')}}\n`;
    });
  write(`${folder}/github-markdown.css`, github + '\n/* The page fills the view, also below short texts. */\n' +
    '.markdown-body { min-height: 100vh; }\n' + darkCode);

  // The module build of mermaid is split into chunks: copy the entry and every file it reaches
  // through static or dynamic imports, and nothing else of the package.
  const dist = path.join(modules, 'mermaid/dist');
  const pending = ['mermaid.esm.min.mjs'];
  const seen = new Set();
  const pattern = /(?:from\s*|import\s*\(\s*|import\s*)["']\.\/([^"']+)["']/g;
  while (pending.length > 0) {
    const name = pending.pop();
    if (seen.has(name)) {
      continue;
    }
    seen.add(name);
    const text = fs.readFileSync(path.join(dist, name), 'utf8');
    for (const match of text.matchAll(pattern)) {
      pending.push(path.posix.normalize(match[1]));
    }
  }
  for (const name of seen) {
    copy(path.join('node_modules/mermaid/dist', name), `${folder}/mermaid/${name}`);
  }
  fs.writeFileSync(path.join(out, folder, 'LICENSES'),
    'highlight.js (BSD-3-Clause), markdown-it (MIT), mermaid (MIT), DOMPurify (Apache-2.0 or MPL-2.0), ' +
    'github-markdown-css (MIT); see their packages in resources/node_modules.\n');
  void root;
}
