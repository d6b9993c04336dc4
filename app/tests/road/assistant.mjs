// An assistant as a real one connects: the official Model Context Protocol
// client starts `lumenfold --mcp` and runs the requests it reads, one JSON
// object a line on standard input ({"op": "list"} or {"op": "call", "name",
// "arguments"}), answering each with one JSON line on standard output.
import { createInterface } from 'node:readline';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const [program] = process.argv.slice(2);
const transport = new StdioClientTransport({ command: program, args: ['--mcp'], env: process.env, stderr: 'inherit' });
const client = new Client({ name: 'road-assistant', title: 'Road Assistant', version: '1.0.0' });

function answer(value) {
  process.stdout.write(JSON.stringify(value) + '\n');
}

try {
  await client.connect(transport);
  answer({ connected: true, server: client.getServerVersion() });
} catch (error) {
  answer({ connected: false, error: String(error) });
  process.exit(1);
}

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  if (!line.trim()) continue;
  const request = JSON.parse(line);
  try {
    if (request.op === 'list') {
      answer(await client.listTools());
    } else if (request.op === 'call') {
      answer(await client.callTool({ name: request.name, arguments: request.arguments ?? {} }, undefined, { timeout: 120000 }));
    } else {
      answer({ error: `unknown request ${request.op}` });
    }
  } catch (error) {
    answer({ error: String(error), code: error.code });
  }
}
await client.close();
