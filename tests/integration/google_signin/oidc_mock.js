// Local OpenID Connect server for the desktop sign-in tests. It prints one JSON object per line:
// where it listens, then what each authorization and token request carried. It exits when its
// standard input closes, so it never outlives the test.
'use strict';

let OAuth2Server;
try {
  ({ OAuth2Server } = require('oauth2-mock-server'));
} catch (e) {
  console.log(JSON.stringify({ event: 'missing' }));
  process.exit(3);
}

const out = (o) => process.stdout.write(JSON.stringify(o) + '\n');

(async () => {
  const server = new OAuth2Server();
  await server.issuer.keys.generate('RS256');
  server.service.on('beforeAuthorizeRedirect', (_redirect, req) => {
    out({ event: 'authorize', query: req.query });
  });
  server.service.on('beforeResponse', (response, req) => {
    if (process.env.MOCK_TOKEN_MODE === 'refuse') {
      response.statusCode = 400;
      response.body = { error: 'invalid_grant' };
    }
    out({ event: 'token', body: req.body, status: response.statusCode });
  });
  await server.start(0, '127.0.0.1');
  server.issuer.url = `http://127.0.0.1:${server.address().port}`;
  out({ event: 'listening', issuer: server.issuer.url });
})().catch((e) => {
  out({ event: 'failed', message: String(e) });
  process.exit(4);
});

process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
