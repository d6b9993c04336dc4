// The bridge under the official Model Context Protocol client: the real
// program with no application running, and the test host (bridge and a
// scripted application in one program) for calls end to end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { EmptyResultSchema, McpError } from '@modelcontextprotocol/sdk/types.js';

const LUMENFOLD = process.env.LUMENFOLD;
const HOST = process.env.BRIDGE_HOST;
const SCHEMAS = JSON.parse(readFileSync(process.env.INPUT_SCHEMAS, 'utf8'));

const NOT_LISTENING =
  'Orvek Lumenfold is not listening. Ask the user to open Orvek Lumenfold, turn on AI Connect for this session ' +
  '(AI Connect in the app menu, or Settings, AI Connect), and then try again.';

const TOOLS = [
  ['app_status', 'App status', true],
  ['search_photos', 'Search photos', true],
  ['get_photo', 'Get photo details', true],
  ['select_photos', 'Select photos', true],
  ['tag_photos', 'Rate, flag, label and keyword photos', false],
  ['apply_look', 'Apply a look', false],
  ['adjust', 'Adjust photos', false],
  ['auto_tone', 'Auto improve', false],
  ['crop_straighten', 'Crop and straighten', false],
  ['export_photos', 'Export photos', false],
];

// A short home: the socket path must fit in a socket address.
function tempHome() {
  return mkdtempSync(join(tmpdir(), 'lf-mcp-'));
}

// Starts a bridge under the client; answers the client, the transport, the
// collected standard error and a function that closes everything.
async function connect(command, home, env = {}, clientInfo = { name: 'node-test', title: 'Node Test', version: '1.0.0' }) {
  const transport = new StdioClientTransport({
    command,
    args: ['--mcp'],
    env: { HOME: home, PATH: '/usr/bin:/bin', ...env },
    stderr: 'pipe',
  });
  let stderr = '';
  transport.stderr.on('data', (chunk) => (stderr += chunk));
  const client = new Client(clientInfo);
  await client.connect(transport);
  const child = transport._process;
  return {
    client,
    stderr: () => stderr,
    async close() {
      const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
      await client.close();
      return child.exitCode !== null ? { code: child.exitCode, signal: null } : exited;
    },
  };
}

// Ends the application the bridge launched.
function stopHost(home) {
  const pidFile = join(home, 'host.pid');
  if (existsSync(pidFile)) {
    try {
      process.kill(Number(readFileSync(pidFile, 'utf8').trim()), 'SIGTERM');
    } catch {}
  }
}

function calls(home) {
  const log = join(home, 'calls.log');
  return existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n') : [];
}

test('the real program answers everything but calls with no application running', async () => {
  const home = tempHome();
  try {
    const bridge = await connect(LUMENFOLD, home);
    const { client } = bridge;
    assert.deepEqual(client.getServerVersion(), { name: 'orvek-photo', title: 'Orvek Lumenfold', version: '1.2.1' });
    assert.deepEqual(client.getServerCapabilities(), { tools: {} });
    assert.equal(
      client.getInstructions(),
      'Tools that work in Orvek Lumenfold, which must be running with AI Connect turned on. The user approves every ' +
        'change in Orvek Lumenfold, and every change can be undone there. Page numbers start at 1. Documents are named ' +
        'by the ids list_documents returns; without one, a tool uses the document the user is looking at.',
    );

    const { tools, nextCursor } = await client.listTools();
    assert.equal(nextCursor, undefined);
    assert.deepEqual(
      tools.map((t) => [t.name, t.title, t.annotations.readOnlyHint]),
      TOOLS,
    );
    for (const tool of tools) {
      assert.deepEqual(Object.keys(tool), ['name', 'title', 'description', 'inputSchema', 'annotations']);
      assert.deepEqual(tool.annotations, { title: tool.title, readOnlyHint: tool.annotations.readOnlyHint });
      // The client's parsing reorders keys; the order on the wire is tested without it.
      assert.deepEqual(tool.inputSchema, SCHEMAS[tool.name]);
    }

    for (const method of ['logging/setLevel', 'resources/list', 'resources/subscribe', 'prompts/list', 'prompts/get',
                          'completion/complete', 'resources/templates/list', 'resources/read']) {
      await assert.rejects(client.request({ method, params: {} }, EmptyResultSchema), (e) => {
        assert.ok(e instanceof McpError, String(e));
        assert.equal(e.code, -32601);
        assert.match(e.message, new RegExp(method.replace('/', '\\/')));
        return true;
      });
    }
    await client.ping();

    const unknown = await client.callTool({ name: 'App_status', arguments: {} });
    assert.deepEqual(unknown, { content: [{ type: 'text', text: 'There is no tool of that name.' }], isError: true });

    const { code } = await bridge.close();
    assert.equal(code, 0);
    assert.equal(bridge.stderr(), '');
    assert.ok(!existsSync(join(home, '.local')), 'the bridge writes no file');
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('set-up that never happened ends with 1 and says nothing', async () => {
  const home = tempHome();
  try {
    for (const input of ['', '{"jsonrpc":"2.0","id":1,"method":"ping"}\n']) {
      const child = spawn(LUMENFOLD, ['--mcp'], { env: { HOME: home }, stdio: ['pipe', 'pipe', 'pipe'] });
      let stderr = '';
      child.stderr.on('data', (c) => (stderr += c));
      child.stdin.end(input);
      const code = await new Promise((resolve) => child.once('exit', resolve));
      assert.equal(code, 1);
      assert.equal(stderr, '');
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('calls travel to the launched application and back', async () => {
  const home = tempHome();
  try {
    const bridge = await connect(HOST, home);
    const { client } = bridge;
    // Nobody listens: the bridge starts the application and waits for it.
    const first = await client.callTool({ name: 'app_status' });
    assert.deepEqual(first, {
      content: [{ type: 'text', text: 'ran app_status' }],
      structuredContent: { tool: 'app_status', args: {} },
      isError: false,
    });

    const full = await client.callTool({
      name: 'get_photo',
      arguments: { id: 7, text: 'Photo 7.', data: { id: 7, name: 'kayaks.jpg' }, image: { mime: 'image/png', data: 'iVBORw0KGgo=' } },
    });
    assert.deepEqual(full, {
      content: [
        { type: 'text', text: 'Photo 7.' },
        { type: 'image', data: 'iVBORw0KGgo=', mimeType: 'image/png' },
      ],
      structuredContent: { id: 7, name: 'kayaks.jpg' },
      isError: false,
    });

    // Data that is no object is left out of structuredContent, which the client would refuse.
    const list = await client.callTool({ name: 'search_photos', arguments: { text: '2 photos found.', data: [1, 2] } });
    assert.deepEqual(list, { content: [{ type: 'text', text: '2 photos found.' }], isError: false });

    const refused = await client.callTool({ name: 'adjust', arguments: { error: { code: 'denied', message: 'The user said no.' } } });
    assert.deepEqual(refused, { content: [{ type: 'text', text: 'The user said no.' }], isError: true });

    const dropped = await client.callTool({ name: 'export_photos', arguments: { drop: true } });
    assert.equal(dropped.content[0].text, 'The app stopped this request, for example because AI Connect was turned off.');

    // Two at once: both answered, each with its own result.
    const [slow, quick] = await Promise.all([
      client.callTool({ name: 'tag_photos', arguments: { delay_ms: 300 } }),
      client.callTool({ name: 'auto_tone', arguments: {} }),
    ]);
    assert.equal(slow.content[0].text, 'ran tag_photos');
    assert.equal(quick.content[0].text, 'ran auto_tone');

    const seen = calls(home);
    const sent = seen.map((line) => line.split(' ').slice(0, 2).join(' '));
    assert.deepEqual(sent.slice(0, 5), ['app_status 1', 'get_photo 2', 'search_photos 3', 'adjust 4', 'export_photos 5']);
    // The two at once went in the order they took the bridge's call lock.
    assert.deepEqual(sent.slice(5).map((s) => s.split(' ')[0]).sort(), ['auto_tone', 'tag_photos']);
    assert.deepEqual(sent.slice(5).map((s) => s.split(' ')[1]), ['6', '7']);
    assert.ok(seen.every((line) => line.endsWith(' Node Test')), 'the assistant is named by its title');

    const { code } = await bridge.close();
    assert.equal(code, 0);
    assert.equal(bridge.stderr(), '');
  } finally {
    stopHost(home);
    rmSync(home, { recursive: true, force: true });
  }
});

test('a call past its deadline is answered as expired and never sent again', async () => {
  const home = tempHome();
  try {
    const bridge = await connect(HOST, home, { LF_TEST_TOOL_CALL_TIMEOUT_MS: '800' });
    const { client } = bridge;
    await client.callTool({ name: 'app_status' });
    const late = await client.callTool({ name: 'export_photos', arguments: { delay_ms: 2000 } });
    assert.deepEqual(late, {
      content: [{ type: 'text', text: 'The app did not answer in time. Ask the user to check the app.' }],
      isError: true,
    });
    // Past the time the application would have answered it: still sent once.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const next = await client.callTool({ name: 'app_status' });
    assert.equal(next.content[0].text, 'ran app_status');
    const exports = calls(home).filter((line) => line.startsWith('export_photos '));
    assert.equal(exports.length, 1, calls(home).join('\n'));
    await bridge.close();
    assert.equal(bridge.stderr(), '');
  } finally {
    stopHost(home);
    rmSync(home, { recursive: true, force: true });
  }
});

test('an application that does not listen gets the "is not listening" answer', async () => {
  const home = tempHome();
  try {
    const bridge = await connect(HOST, home, { LF_TEST_HOST_NO_LISTEN: '1', LF_TEST_LAUNCH_WAIT_MS: '1200' },
                                 { name: 'codex', version: '1' });
    const started = Date.now();
    const answer = await bridge.client.callTool({ name: 'app_status', arguments: {} });
    assert.ok(Date.now() - started >= 1200);
    assert.deepEqual(answer, { content: [{ type: 'text', text: NOT_LISTENING }], isError: true });
    const { code } = await bridge.close();
    assert.equal(code, 0);
    assert.equal(bridge.stderr(), '');
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('a copy of the program at another path is refused both ways', async () => {
  const home = tempHome();
  try {
    // The copy runs as the application; the original is the bridge.
    const copy = join(home, 'copied-host');
    copyFileSync(HOST, copy);
    chmodSync(copy, 0o755);
    const app = spawn(copy, [], { env: { HOME: home }, stdio: 'ignore' });
    const pidFile = join(home, 'host.pid');
    for (let i = 0; i < 500 && !existsSync(pidFile); ++i) await new Promise((r) => setTimeout(r, 10));
    assert.ok(existsSync(pidFile), 'the copy listens');

    const bridge = await connect(HOST, home);
    const answer = await bridge.client.callTool({ name: 'app_status', arguments: {} });
    assert.deepEqual(answer, {
      content: [{ type: 'text', text: 'The app could not be verified: the connection comes from another program' }],
      isError: true,
    });
    await bridge.close();
    assert.deepEqual(calls(home), [], 'nothing reached the copy');
    app.kill('SIGTERM');
  } finally {
    stopHost(home);
    rmSync(home, { recursive: true, force: true });
  }
});
