// What a first visit downloads: the files of a built site, each with its size and that of the
// gzip copy the map service sends in its place, as a Markdown table.
import fs from "node:fs";
import path from "node:path";

export function siteFileTable(folder) {
    const rows = [];
    const visit = (dir) => {
        for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
            const file = path.join(dir, entry.name);
            if (entry.isDirectory()) {
                visit(file);
            } else if (!entry.name.endsWith(".gz")) {
                const gzip = fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size : null;
                rows.push({ name: path.relative(folder, file), bytes: fs.statSync(file).size, gzip });
            }
        }
    };
    visit(folder);
    const total = (pick) => rows.reduce((sum, row) => sum + pick(row), 0);
    const lines = ["| file | bytes | gzip copy (`NAME.gz`) |", "| --- | --- | --- |"];
    for (const row of rows) {
        lines.push(`| \`${row.name}\` | ${row.bytes} | ${row.gzip ?? ""} |`);
    }
    lines.push(`| total; as sent (the gzip copy where there is one) | ${total((row) => row.bytes)} | ${total((row) => row.gzip ?? row.bytes)} |`);
    return lines.join("\n");
}
