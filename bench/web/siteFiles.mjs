// What a first visit downloads: the files of a built site, each with its size and those of the
// brotli and gzip copies the map service sends in its place, as a Markdown table.
import fs from "node:fs";
import path from "node:path";

const copies = [".br", ".gz"];

export function siteFileTable(folder) {
    const rows = [];
    const visit = (dir) => {
        for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => a.name.localeCompare(b.name))) {
            const file = path.join(dir, entry.name);
            if (entry.isDirectory()) {
                visit(file);
            } else if (!copies.includes(path.extname(entry.name))) {
                const [br, gzip] = copies.map((copy) => (fs.existsSync(file + copy) ? fs.statSync(file + copy).size : null));
                rows.push({ name: path.relative(folder, file), bytes: fs.statSync(file).size, br, gzip });
            }
        }
    };
    visit(folder);
    const total = (pick) => rows.reduce((sum, row) => sum + pick(row), 0);
    const lines = ["| file | bytes | brotli copy (`NAME.br`) | gzip copy (`NAME.gz`) |", "| --- | --- | --- | --- |"];
    for (const row of rows) {
        lines.push(`| \`${row.name}\` | ${row.bytes} | ${row.br ?? ""} | ${row.gzip ?? ""} |`);
    }
    lines.push(`| total; as sent (the copy where there is one) | ${total((row) => row.bytes)} | ` +
               `${total((row) => row.br ?? row.gzip ?? row.bytes)} | ${total((row) => row.gzip ?? row.bytes)} |`);
    return lines.join("\n");
}
