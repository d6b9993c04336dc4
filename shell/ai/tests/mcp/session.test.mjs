// The application's AI Connect session end to end under the official Model
// Context Protocol client: the test host runs the bridge and, when the
// bridge launches it, the real session in a small offscreen window whose
// approval dialogs it answers by clicking the button the test names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const HOST = process.env.SESSION_HOST;

// Starts the bridge under the client with the host's answer to approvals.
async function open(approve, env = {}) {
  const home = mkdtempSync(join(tmpdir(), 'lf-session-'));
  const transport = new StdioClientTransport({
    command: HOST,
    args: ['--mcp'],
    env: { HOME: home, PATH: '/usr/bin:/bin', QT_QPA_PLATFORM: 'offscreen', LF_TEST_APPROVE: approve, ...env },
    stderr: 'pipe',
  });
  const client = new Client({ name: 'Claude', version: '1.0.0' });
  await client.connect(transport);
  const lines = (file) => {
    const path = join(home, file);
    return existsSync(path) ? readFileSync(path, 'utf8').trim().split('\n') : [];
  };
  return {
    client,
    lines,
    async call(name, args = {}) {
      const result = await client.callTool({ name, arguments: args });
      return { error: result.isError === true, text: result.content.map((c) => c.text).join('') };
    },
    async close() {
      await client.close();
      const pid = join(home, 'host.pid');
      if (existsSync(pid)) {
        try {
          process.kill(Number(readFileSync(pid, 'utf8').trim()), 'SIGTERM');
        } catch {}
      }
      rmSync(home, { recursive: true, force: true });
    },
  };
}

test('an assistant lists the tools, reads, and a change runs once it is allowed', async () => {
  const s = await open('ai-allow-once');
  try {
    const { tools } = await s.client.listTools();
    assert.equal(tools.length, 10);
    assert.deepEqual(await s.call('search_photos', { query: 'sea' }), { error: false, text: 'read search_photos' });
    assert.deepEqual(s.lines('dialogs.log'), []);  // reading asks nobody
    assert.deepEqual(await s.call('adjust', { ids: [1], exposure: 1 }), { error: false, text: 'changed by adjust' });
    assert.deepEqual(s.lines('changes.log'), ['adjust {"ids":[1],"exposure":1}']);
    assert.deepEqual(s.lines('dialogs.log'), ['Adjust photos ai-deny ai-allow-session ai-allow-once']);
  } finally {
    await s.close();
  }
});

test('a denied change changes nothing', async () => {
  const s = await open('ai-deny');
  try {
    const answer = await s.call('adjust', { ids: [1], exposure: 1 });
    assert.deepEqual(answer, { error: true, text: 'The user did not allow this.' });
    assert.deepEqual(s.lines('changes.log'), []);
  } finally {
    await s.close();
  }
});

test('allowed for the session, further changes ask nobody but an export still asks', async () => {
  const s = await open('ai-allow-session', { LF_TEST_APPROVAL_TIMEOUT_MS: '1000' });
  try {
    assert.equal((await s.call('adjust', { ids: [1] })).text, 'changed by adjust');
    assert.equal((await s.call('tag_photos', { ids: [1], rating: 5 })).text, 'changed by tag_photos');
    assert.equal(s.lines('dialogs.log').length, 1);
    // An export offers no permission for the session; the host then finds no
    // button of that name and the request expires unanswered.
    const exported = await s.call('export_photos', { ids: [1] });
    assert.deepEqual(exported, { error: true, text: 'Nobody answered in the app in time, so nothing was changed.' });
    assert.deepEqual(s.lines('dialogs.log')[1], 'Export photos ai-deny ai-allow-once');
    assert.deepEqual(s.lines('changes.log').map((l) => l.split(' ')[0]), ['adjust', 'tag_photos']);
  } finally {
    await s.close();
  }
});

test('an unanswered request expires and changes nothing', async () => {
  const s = await open('none', { LF_TEST_APPROVAL_TIMEOUT_MS: '500' });
  try {
    const answer = await s.call('adjust', { ids: [1] });
    assert.deepEqual(answer, { error: true, text: 'Nobody answered in the app in time, so nothing was changed.' });
    assert.deepEqual(s.lines('changes.log'), []);
  } finally {
    await s.close();
  }
});

// Also prints the time from a call reaching the session to its dialog on
// screen, and the pace of 20 reading calls from one client.
test('every change asks once, and reading calls run back to back', async () => {
  const s = await open('ai-allow-once');
  try {
    for (let i = 0; i < 5; i++) await s.call('adjust', { ids: [i] });
    const waits = s.lines('timings.log').map((l) => Number(l.split(' ')[1]));
    const started = process.hrtime.bigint();
    const gaps = [];
    let last = started;
    for (let i = 0; i < 20; i++) {
      await s.call('get_photo', { id: i });
      const now = process.hrtime.bigint();
      gaps.push(Number(now - last) / 1e6);
      last = now;
    }
    const seconds = Number(last - started) / 1e9;
    console.log(`dialog shown after ${waits.map((w) => w.toFixed(2)).join(', ')} ms; ` +
                `20 reading calls at ${(20 / seconds).toFixed(0)} calls/s, slowest ${Math.max(...gaps).toFixed(2)} ms`);
    assert.equal(waits.length, 5);
    assert.equal(s.lines('changes.log').length, 5);
  } finally {
    await s.close();
  }
});
