// The scripts that the script services run in their own engine contexts: each a browser IIFE
// that defines one global (sqlFormatter, indent, bundle).
export default async function ({ bundle }) {
  await bundle('src/scripts/sql-formatter.js', 'scripts/sql-formatter.js');
  await bundle('src/scripts/indent.js', 'scripts/indent.js');
  await bundle('src/scripts/bundle.js', 'scripts/bundle.js');
}
