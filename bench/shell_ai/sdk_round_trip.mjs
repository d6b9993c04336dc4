// A small tools/call from the official client through the bridge, the socket
// and the listener to a scripted application and back: p50 and p99. Then an
// 8 MiB answer the same way, beside socat moving as many bytes from a Unix
// socket to a pipe, in the same run.
// Usage: node bench/shell_ai/sdk_round_trip.mjs <ai_bridge_bench_host> [calls]
// (the client is the one installed in shell/ai/tests/mcp).
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { connect as connectSocket } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../shell/ai/tests/mcp/package.json'));
const { Client } = await import(require.resolve('@modelcontextprotocol/sdk/client/index.js'));
const { StdioClientTransport } = await import(require.resolve('@modelcontextprotocol/sdk/client/stdio.js'));

// socat takes one connection on a Unix socket and copies it to its output.
async function socatOnce(bytes) {
  const path = join(home, 'socat.sock');
  rmSync(path, { force: true });
  const socat = spawn('socat', ['-u', `UNIX-LISTEN:${path}`, 'STDOUT'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let socket;
  for (;;) {
    socket = await new Promise((resolve) => {
      const s = connectSocket(path);
      s.once('connect', () => resolve(s));
      s.once('error', () => resolve(null));
    });
    if (socket) break;
    await new Promise((r) => setTimeout(r, 1));
  }
  const data = Buffer.alloc(bytes, 'x');
  const t0 = process.hrtime.bigint();
  const done = new Promise((resolve) => {
    let got = 0;
    socat.stdout.on('data', (c) => (got += c.length));
    socat.stdout.once('end', () => resolve(got));
  });
  socket.end(data);
  const got = await done;
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  if (got !== bytes) throw new Error('socat moved fewer bytes');
  return ms;
}

const host = process.argv[2];
const count = Number(process.argv[3] ?? 2000);
const home = mkdtempSync(join(tmpdir(), 'lf-rt-'));
// The launched application inherits the bridge's environment, with the rate limit lifted.
const transport = new StdioClientTransport({
  command: host,
  args: ['--mcp'],
  env: { HOME: home, PATH: '/usr/bin:/bin', LF_TEST_CALLS_PER_SECOND: '1000000000' },
});
const client = new Client({ name: 'bench', version: '1' });
try {
  await client.connect(transport);
  await client.callTool({ name: 'app_status', arguments: {} });  // launches the application
  const ms = [];
  for (let i = 0; i < count; ++i) {
    const t0 = process.hrtime.bigint();
    await client.callTool({ name: 'tag_photos', arguments: { ids: [1, 2, 3], rating: 4, text: 'Changed 3 photos.' } });
    ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  ms.sort((a, b) => a - b);
  const at = (list, q) => list[Math.min(list.length - 1, Math.floor(list.length * q))].toFixed(3);
  console.log(`small call: ${ms.length} calls  p50 ${at(ms, 0.5)} ms  p99 ${at(ms, 0.99)} ms`);

  const bytes = 8388400;
  const big = [];
  const viaSocat = [];
  for (let i = 0; i < 15; ++i) {
    let t0 = process.hrtime.bigint();
    const answer = await client.callTool({ name: 'get_photo', arguments: { bytes } });
    big.push(Number(process.hrtime.bigint() - t0) / 1e6);
    if (answer.content[0].text.length !== bytes) throw new Error('short answer');
    viaSocat.push(await socatOnce(bytes));
  }
  big.sort((a, b) => a - b);
  viaSocat.sort((a, b) => a - b);
  console.log(`8 MiB answer: median ${at(big, 0.5)} ms; socat, same bytes: median ${at(viaSocat, 0.5)} ms; ` +
              `ratio ${(big[big.length >> 1] / viaSocat[viaSocat.length >> 1]).toFixed(2)}`);
} finally {
  await client.close();
  const pid = join(home, 'host.pid');
  if (existsSync(pid)) try { process.kill(Number(readFileSync(pid, 'utf8')), 'SIGTERM'); } catch {}
  rmSync(home, { recursive: true, force: true });
}
