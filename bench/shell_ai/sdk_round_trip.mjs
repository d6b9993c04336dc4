// A small tools/call from the official client through the bridge, the socket
// and the listener to a scripted application and back: p50 and p99.
// Usage: node bench/shell_ai/sdk_round_trip.mjs <ai_bridge_bench_host> [calls]
// (the client is the one installed in shell/ai/tests/mcp).
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../shell/ai/tests/mcp/package.json'));
const { Client } = await import(require.resolve('@modelcontextprotocol/sdk/client/index.js'));
const { StdioClientTransport } = await import(require.resolve('@modelcontextprotocol/sdk/client/stdio.js'));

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
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(ms.length * q))].toFixed(3);
  console.log(`calls ${ms.length}  p50 ${at(0.5)} ms  p99 ${at(0.99)} ms`);
} finally {
  await client.close();
  const pid = join(home, 'host.pid');
  if (existsSync(pid)) try { process.kill(Number(readFileSync(pid, 'utf8')), 'SIGTERM'); } catch {}
  rmSync(home, { recursive: true, force: true });
}
