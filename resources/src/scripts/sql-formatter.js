// The SQL formatter script: defines the global `sqlFormatter` whose `format(sql)` gives the
// text laid out with the library's default (standard SQL) rules. Only the standard dialect is
// bundled: the script is parsed when the program starts, and every other dialect's keyword
// tables would stay in memory for nothing.
import { formatDialect, sql } from 'sql-formatter';

globalThis.sqlFormatter = {
  format: (text, options = {}) => formatDialect(text, { ...options, dialect: sql }),
};
