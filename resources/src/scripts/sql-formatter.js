// The SQL formatter script: defines the global `sqlFormatter` whose `format(sql)` gives the
// text laid out with the library's default (standard SQL) rules.
import { format } from 'sql-formatter';

globalThis.sqlFormatter = { format };
